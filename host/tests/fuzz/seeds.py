#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/<target>/.

The seeds are the unit tests' cases in each target's input form. Run it
again after changing a form; files written by hand (regression inputs,
named regression-*) are left alone. The minisign seeds are made with the
real minisign tool and a throwaway key that is deleted afterwards.
"""

import base64
import pathlib
import shutil
import struct
import subprocess
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8", "surrogateescape")
    (folder / name).write_bytes(data)


def raw(text):
    """A str of code points 0-255 as the bytes they stand for."""
    return text.encode("latin-1")


def asset_path():
    cases = {
        "root": "/", "empty": "", "explicit": "/index.html",
        "explicit_trailing_slash": "/index.html/", "html_suffix": "/docs",
        "folder_index": "/guide", "folder_index_trailing_slash": "/guide/",
        "route_is_start_page": "/game", "missing_script": "/assets/missing.js",
        "double_slash": "//index.html", "only_one_trailing_slash": "/docs//",
        "plain_file": "/assets/index-1a2b.js", "encoded_slash": "/assets%2Findex-1a2b.js",
        "encoded_dot": "/build%2Ejson", "encoded_leading_slash": "%2Ffavicon.svg",
        "encoded_utf8": "/%C3%A1rvore.txt", "raw_utf8": "/\u00e1rvore.txt",
        "invalid_byte": "/%FF.txt", "truncated_sequence": "/%E2%82.txt",
        "bad_escape": "/%zz", "percent_at_end": "/a%", "one_hex_digit": "/a%4",
        "encoded_nul": "/docs%00", "escaped_percent": "/%2541",
    }
    for name, path in cases.items():
        write("asset_path", name, path)
    write("asset_path", "raw_invalid_bytes", raw("/\xff\xfe\xc0\xaf\xed\xa0\x80"))


def bridge_request():
    # Selector byte: label = s % 3 (main, focus, other), page = s / 3 % 3
    # (app page, app root, other site), bit 7: no text sent.
    messages = {
        "with_args": '{"command":"open_external","args":{"url":"https://a.b"}}',
        "args_absent": '{"command":"app_info"}',
        "extra_fields": '{"command":"app_info","args":{},"id":3}',
        "write_session": '{"command":"write_session","args":{"value":"{\\"token\\":\\"abc\\"}"}}',
        "focus_action": '{"command":"focus_widget_action","args":{"action":"seal"}}',
        "restart": '{"command":"restart_app"}',
        "unknown": '{"command":"no_such_command"}',
        "not_json": "{command:app_info}", "empty": "", "array": '["app_info"]',
        "command_number": '{"command":7}', "command_empty": '{"command":""}',
        "args_array": '{"command":"app_info","args":[]}',
        "args_null": '{"command":"app_info","args":null}',
        "trailing_garbage": '{"command":"app_info"} x',
        "escapes": '{"command":"app_info","args":{"a":["\\"\\\\\\/\\b\\f\\n\\r\\t","\\u00e9\\u0000","\\ud83d\\ude80"]}}',
        "numbers": '{"command":"schedule_focus","args":{"deadline":1700000000000,"x":[-0,1.5e3,-2E-2]}}',
        "repeated_key": '{"command":"app_info","command":"read_session"}',
        "nested": '{"command":"app_info","args":{"a":[{"b":[[["c"]]]}]}}',
        "deep": '{"command":"app_info","args":{"a":' + "[" * 40 + "]" * 40 + "}}",
        "brackets_in_string": '{"command":"app_info","args":{"a":"[[[{{{\\\\\\"","b":[[1]]}}',
        "lone_surrogate": '["\\ud83d"]', "overlong_utf8": raw('["\xc0\xaf"]'),
        "float_overflow": "[1e400]", "literals": "[true,false,null]",
    }
    for name, message in messages.items():
        body = message if isinstance(message, bytes) else message.encode()
        write("bridge_request", name, b"\x00" + body)
    write("bridge_request", "focus_window", b"\x01" + messages["focus_action"].encode())
    write("bridge_request", "other_site", b"\x06" + messages["args_absent"].encode())
    write("bridge_request", "no_text", b"\x80" + messages["args_absent"].encode())


def command_line():
    cases = {
        "none": [], "service": ["--gapplication-service"], "version": ["--version"],
        "help": ["--help"], "short_help": ["-h"], "version_then_help": ["--version", "--help"],
        "unknown_long": ["--verbose"], "unknown_short": ["-v"], "with_value": ["--version=2"],
        "unknown_after_version": ["--version", "--bogus"], "file": ["notes.txt"],
        "lone_dash": ["-"], "empty_argument": [""],
    }
    for name, args in cases.items():
        write("command_line", name, "\0".join(["/usr/bin/quorvel"] + args))


def content_type():
    cases = {
        "html": ("/index.html", b""), "js": ("/assets/index-abc.js", b""),
        "css": ("/assets/index.css", b""), "json": ("/build.json", b""),
        "svg": ("/favicon.svg", b""), "png": ("/icon-192.png", b""),
        "woff2": ("/assets/inter.woff2", b""), "ttf": ("/assets/KaTeX_Main.ttf", b""),
        "webmanifest": ("/manifest.webmanifest", b""), "upper_case": ("/LOGO.PNG", b""),
        "name_wins": ("/data.json", b"<!doctype html>"),
        "png_magic": ("/icon", b"\x89PNG\r\n\x1a\n\0\0"), "jpeg_magic": ("/photo", b"\xff\xd8\xff\xe0"),
        "gif_magic": ("/pixel", b"GIF89a\x01\x00"), "webp": ("/img", b"RIFF\x10\0\0\0WEBPVP8 "),
        "wav": ("/sound", b"RIFF\x10\0\0\0WAVEfmt "), "woff2_magic": ("/font", b"wOF2\x00\x01"),
        "ttf_magic": ("/font", b"\x00\x01\x00\x00\x00\x10"), "wasm": ("/module", b"\0asm\1\0\0\0"),
        "html_doctype": ("/page", b"  <!DOCTYPE html><html>"),
        "bom_html": ("/page", b"\xef\xbb\xbf<html>"),
        "svg_root": ("/drawing", b'<?xml version="1.0"?>\n<svg xmlns=""/>'),
        "xml": ("/feed", b'<?xml version="1.0"?><feed/>'),
        "utf8_text": ("/LICENSE", "Licença".encode()),
        "binary": ("/blob", b"\x01\x02\x00\x03"),
        "text_cut_inside_a_character": ("/NOTICE", b"a" * 511 + "ç more".encode()),
    }
    for name, (path, content) in cases.items():
        write("content_type", name, path.encode() + b"\0" + content)


def links():
    urls = [
        "https://example.org", "https://example.org/a?b=c#d", "HTTPS://Example.org/",
        "https://example.org:8443/x", "https://[2001:db8::1]/", "http://localhost",
        "http://localhost:5173/callback", "http://LOCALHOST:80", "http://example.org",
        "http://127.0.0.1:8787/", "http://localhost.example.org/", "http://localhost@example.org/",
        "https://user:secret@example.org/", "https://example.org\\@evil.org/",
        "https://exa mple.org/", "https://example.org/\n", "https:example.org", "https://",
        "https://:443/", "https://example.org:/", "https://example.org:99999/",
        "https://example.org:8o/", "file:///etc/passwd", "javascript:alert(1)",
        "quorvel://localhost/", "quorvel://localhost/index.html", "quorvel://other/index.html",
        "mailto:a@example.org", "", "example.org", "about:blank", "about:srcdoc", "about:blankx",
        "about:blank#top", "blob:quorvel://localhost/6f1c", "data:text/html,hi",
        "http://[::1]:33418/cb", "http://127.0.0.2/", "http://[::ffff:127.0.0.1]/",
        "quorvel://authorize?request=Zq-9_x", "quorvel://authorize?request=a&x=1",
        "quorvel://authorize?request=a%2F..%2Fx", "QUORVEL://authorize?request=abc",
    ]
    for index, url in enumerate(urls):
        write("links", f"url_{index:02d}", url)


def nonce_policy():
    policy = ("default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
              "img-src 'self' data: blob: http://127.0.0.1:8787; object-src 'none'")
    pages = {
        "start_page": '<!doctype html><script type="module" nonce="__SCRIPT_NONCE__" src="/a.js"></script>',
        "both": '<style nonce="__STYLE_NONCE__"></style><script nonce="__SCRIPT_NONCE__"></script>',
        "two_scripts": "__SCRIPT_NONCE__ and __SCRIPT_NONCE__",
        "adjacent": "__SCRIPT_NONCE____SCRIPT_NONCE____STYLE_NONCE__",
        "overlapping": "__SCRIPT__SCRIPT_NONCE__NONCE__",
        "shared_underscores": "__SCRIPT_NONCE__STYLE_NONCE__",
        "none": "<!doctype html><p>no placeholders</p>",
    }
    for name, page in pages.items():
        write("nonce_policy", name, policy + "\0" + page)
    write("nonce_policy", "no_script_directive", "default-src 'none'\0__SCRIPT_NONCE__")
    write("nonce_policy", "empty_policy", "\0__STYLE_NONCE__")
    write("nonce_policy", "nonce_in_policy", "script-src 'nonce-1'\0__SCRIPT_NONCE__")


def release():
    import json
    target = "linux-x86_64"
    def platforms(version):
        return json.dumps({
            "version": version, "notes": "Correções", "pub_date": "2025-03-01T12:00:00Z",
            "platforms": {
                target: {"url": "https://dl.example.org/quorvel", "signature": "c2ln"},
                target + "-deb": {"url": "https://dl.example.org/quorvel.deb", "signature": "ZGVi"},
                "windows-x86_64": {"url": "https://dl.example.org/q.exe", "signature": "d2lu"},
            }}, ensure_ascii=False)
    docs = {
        "platforms": platforms("1.0.12"),
        "top_level": '{"version":"1.0.12","url":"https://dl.example.org/any","signature":"YW55"}',
        "older": platforms("1.0.10"), "pre_release": platforms("1.0.12-beta.1"),
        "not_semantic": platforms("latest"), "with_v": platforms("v1.0.12"),
        "plain_http": platforms("1.0.12").replace("https://dl.example.org/quorvel\"", "http://dl.example.org/quorvel\""),
        "not_json": "<html>", "not_object": "[1]",
        "numeric_version": '{"version":112,"url":"https://x.org/q","signature":"x"}',
        "no_package": '{"version":"1.0.12"}', "notes_number": '{"version":"1.0.12","notes":3,"url":"https://x.org/q","signature":"x"}',
        "null_notes": '{"version":"1.0.12","notes":null,"url":"https://x.org/q","signature":"x"}',
    }
    for name, doc in docs.items():
        write("release", name, doc)
    chains = {
        "precedence": ["1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                       "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0"],
        "releases": ["1.0.9", "1.0.10", "1.1.0", "1.99.99", "2.0.0", "0.9.0"],
        "big_numbers": ["1.0.99999999999999999999", "1.0.100000000000000000000"],
        "build_metadata": ["1.0.11+build.7", "1.0.11+0", "1.0.11", "1.0.0-rc.1+build.1"],
        "identifiers": ["1.0.0-999", "1.0.0-a", "1.0.0-Z", "1.0.0-0a.0", "1.0.0--"],
        "refused": ["", "1", "1.0", "1.0.0.0", "v1.0.0", "01.0.0", "1.0.0-01", "1.0.0-",
                    "1.0.0+", "1..0", "1.0.0-a..b", "1.0.0 ", "-1.0.0", "latest"],
    }
    for name, versions in chains.items():
        write("release", "versions_" + name, "\n".join(versions))


def window_placement():
    def case(saved, position, maximized, monitors, primary=0):
        flags = 0
        width = height = x = y = 0
        if saved is not None:
            flags |= 1
            width, height = saved
        if position is not None:
            flags |= 2
            x, y = position
        if maximized:
            flags |= 4
        flags |= len(monitors) << 3
        data = struct.pack("<BBiiii", flags, primary, width, height, x, y)
        for area in monitors:
            data += struct.pack("<iiii", *area)
        return data

    two = [(0, 32, 1920, 1048), (1920, 0, 1280, 1024)]
    laptop = [(0, 0, 1366, 768)]
    cases = {
        "nothing_saved": case(None, None, False, two),
        "on_screen": case((1000, 700), (100, 80), False, two),
        "second_monitor": case((900, 650), (2100, 100), False, two),
        "maximised": case((1000, 700), (100, 80), True, two),
        "partly_off_screen": case((800, 700), (-300, 500), False, two),
        "off_every_monitor": case((900, 650), (2100, 100), False, laptop),
        "primary_not_first": case((1000, 600), (-5000, -5000), False, two, 1),
        "beyond_right_edge": case((600, 600), (3200, 0), False, two),
        "larger_than_monitor": case((2500, 1400), (0, 32), False, laptop),
        "below_minimum": case((200, 150), (10, 40), False, two),
        "tiny_monitor": case((1000, 900), (0, 0), False, [(0, 0, 320, 480)]),
        "far_away": case((2147483647, 2147483647), (2147483000, -2147483000), False, laptop),
        "zero_size": case((0, 700), (10, 10), False, laptop),
        "negative_size": case((-800, -600), None, True, laptop),
        "no_position": case((1600, 1000), None, True, laptop),
        "no_monitor": case((1000, 700), (50, 50), False, []),
        "primary_out_of_range": case((1000, 700), (5000, 5000), False, laptop, 7),
    }
    for name, data in cases.items():
        write("window_placement", name, data)


def minisign():
    package = b"#!/bin/sh\necho quorvel 1.0.12\n"
    # The harness's own signing: flags, damage position (2 bytes), damage
    # byte, the trusted comment line, then the package.
    for name, flags, comment in [
        ("signed_prehashed", 0x00, b"version:1.0.12 target:linux-x86_64"),
        ("signed_legacy", 0x01, b"version:1.0.12 target:linux-x86_64"),
        ("damaged_package_append", 0x02, b"version:1.0.12"),
        ("damaged_signature_bit", 0x04, b"timestamp:1700000000\tfile:quorvel\thashed"),
        ("damaged_text_byte", 0x06, b"version:1.0.12 target:linux-x86_64"),
        ("damaged_text_high_byte", 0x07, b""),
    ]:
        write("minisign", name, bytes([flags]) + b"\x2a\x00\xff" + comment + b"\n" + package)

    for name, text in {
        "base64_plain": "QUJD", "base64_padded": "QQ==", "base64_slashes": "////",
        "base64_whitespace": " QU\tJD\r\n", "base64_bad_padding": "QUJDA", "base64_url_safe": "__-_",
        "trusted_comment_tokens": "timestamp:1700000000\tfile:quorvel\tversion:2.0.0-rc.1\thashed",
        "trusted_comment_twice": "version:1.0.12 version:1.0.13",
    }.items():
        write("minisign", name, text)

    if shutil.which("minisign") is None:
        print("minisign is missing: real signature seeds not written")
        return
    with tempfile.TemporaryDirectory() as folder:
        tmp = pathlib.Path(folder)
        subprocess.run(["minisign", "-G", "-W", "-p", tmp / "k.pub", "-s", tmp / "k.key"],
                       check=True, capture_output=True)
        (tmp / "quorvel").write_bytes(package)
        pub = (tmp / "k.pub").read_bytes()
        write("minisign", "public_key_file", pub)
        write("minisign", "public_key_setting", base64.b64encode(pub))
        for name, extra in [("signature_prehashed", []), ("signature_legacy", ["-l"])]:
            subprocess.run(["minisign", "-S", "-s", tmp / "k.key", "-m", tmp / "quorvel",
                            "-x", tmp / "q.sig", "-t", "version:1.0.12 target:linux-x86_64", *extra],
                           check=True, capture_output=True)
            signature = (tmp / "q.sig").read_bytes()
            write("minisign", name, signature)
            write("minisign", name + "_crlf", signature.replace(b"\n", b"\r\n"))
            write("minisign", name + "_base64", base64.b64encode(signature))


if __name__ == "__main__":
    for make in (asset_path, bridge_request, command_line, content_type, links, nonce_policy,
                 release, window_placement, minisign):
        make()
    print("seeds written under", CORPUS)
