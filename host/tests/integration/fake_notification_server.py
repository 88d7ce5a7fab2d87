#!/usr/bin/python3
"""A stand-in for the desktop notification service, for tests.

Owns org.freedesktop.Notifications on the session bus and appends every
Notify call as one JSON line to the file given as the first argument, with
the wall-clock time it arrived (milliseconds since the epoch). The second
argument, when given, lists the capabilities it advertises (comma-separated).
"""
import json
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, log_path, capabilities):
        super().__init__(bus, PATH)
        self.log_path = log_path
        self.capabilities = capabilities
        self.next_id = 1

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return self.capabilities

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("fake", "quorvel-tests", "1.0", "1.2")

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout):
        record = {
            "app_name": str(app_name),
            "summary": str(summary),
            "body": str(body),
            "desktop_entry": str(hints.get("desktop-entry", "")),
            "received_at_ms": time.time() * 1000,
        }
        with open(self.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps(record) + "\n")
        self.next_id += 1
        return self.next_id - 1

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, notification_id):
        self.NotificationClosed(notification_id, 3)

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, notification_id, reason):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    capabilities = sys.argv[2].split(",") if len(sys.argv) > 2 else ["body", "actions"]
    server = Server(bus, sys.argv[1], capabilities)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    GLib.MainLoop().run()
    del name, server


if __name__ == "__main__":
    main()
