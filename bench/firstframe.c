/* firstframe: start a program under X, time how long until its first page
 * content reaches the screen, then report its settled memory.
 *
 *   firstframe [options] -- program [args...]
 *
 * Timing: the clock starts just before fork/exec. The tool listens for
 * XDamage events on the root window; after every damage it grabs the root
 * window (MIT-SHM) and looks for "content" pixels: pixels that are neither
 * black, nor white/near-white, nor the plain background colour (each with a
 * tolerance). The first grab holding at least --min-pixels such pixels is the
 * first frame. The true moment lies between the start of the last grab that
 * saw no content and the end of the grab that saw it; both are reported.
 *
 * Fully drawn: after the first frame the tool keeps grabbing on every damage
 * and compares each grab with the one before. The screen is fully drawn at
 * the last change after which it stays unchanged for --quiet-ms; that change
 * is timed like the first frame (end of the grab that saw it, start of the
 * last grab that did not) and the settled screen can be saved (--ppm-drawn).
 * Grabs are compared with the screen as of the last counted change, and a
 * difference that fits in an --ignore-box square (a text caret, a pulsing
 * status dot) is not drawing: it neither counts as a change nor breaks the
 * quiet period. Small changes in different places add up to a larger box.
 * A screen still changing --drawn-timeout-ms after the first frame is
 * reported with "settled": false.
 *
 * Memory: --settle-ms after the first frame (or once the screen has settled,
 * when that is later), PSS and RSS are summed over the
 * program and every descendant process (WebKit's web and network processes),
 * and the tree's footprint (distinct pages mapped by any of them) is counted.
 *
 * Output: one JSON object on stdout. Exit status 0 on success, 1 when the
 * program exited or timed out before drawing (--ppm then holds the last
 * grab), 2 on usage/X errors.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct options {
  unsigned bg;          /* plain background colour, 0xRRGGBB */
  int tol;              /* per-channel tolerance for "same colour" */
  long min_pixels;      /* content pixels needed to call it a frame */
  int min_colours;      /* distinct content colours needed (a flat fill is not content) */
  int settle_ms;        /* wait after first frame before reading memory */
  int timeout_ms;       /* give up when nothing was drawn by then */
  int poll_ms;          /* grab period when no damage arrives */
  int quiet_ms;         /* unchanged this long after a change: fully drawn (0: not tracked) */
  int ignore_box;       /* changes within an N x N box are not drawing (caret, pulsing dot) */
  int drawn_timeout_ms; /* give up waiting for the screen to settle (after the first frame) */
  const char *ppm;      /* write the detecting grab here (optional) */
  const char *ppm_drawn; /* write the settled screen here (optional) */
  const char *shot_cmd; /* shell command run right at detection (optional) */
  const char *ppm_before; /* write the last grab without content (optional) */
  int trace;            /* log every grab to stderr */
  char **argv;          /* program to start */
};

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void usage(void) {
  fprintf(stderr,
          "usage: firstframe [--bg RRGGBB] [--tol N] [--min-pixels N] [--min-colours N]\n"
          "                  [--settle-ms N] [--timeout-ms N] [--poll-ms N]\n"
          "                  [--quiet-ms N] [--ignore-box N] [--drawn-timeout-ms N]\n"
          "                  [--ppm-drawn FILE]\n"
          "                  [--ppm FILE] [--ppm-before FILE] [--shot-cmd CMD]\n"
          "                  [--trace 1] -- program [args...]\n");
  exit(2);
}

static void parse(int argc, char **argv, struct options *o) {
  o->bg = 0x161826;
  o->tol = 24;
  o->min_pixels = 20;
  o->min_colours = 4;
  o->settle_ms = 3000;
  o->timeout_ms = 30000;
  o->poll_ms = 50;
  o->quiet_ms = 1000;
  o->ignore_box = 24;
  o->drawn_timeout_ms = 30000;
  o->ppm = NULL;
  o->ppm_drawn = NULL;
  o->shot_cmd = NULL;
  o->ppm_before = NULL;
  o->trace = 0;
  o->argv = NULL;
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    if (strcmp(a, "--") == 0) {
      if (i + 1 >= argc) usage();
      o->argv = &argv[i + 1];
      return;
    }
    if (i + 1 >= argc) usage();
    const char *v = argv[++i];
    if (strcmp(a, "--bg") == 0) o->bg = (unsigned)strtoul(v[0] == '#' ? v + 1 : v, NULL, 16);
    else if (strcmp(a, "--tol") == 0) o->tol = atoi(v);
    else if (strcmp(a, "--min-pixels") == 0) o->min_pixels = atol(v);
    else if (strcmp(a, "--min-colours") == 0) o->min_colours = atoi(v);
    else if (strcmp(a, "--settle-ms") == 0) o->settle_ms = atoi(v);
    else if (strcmp(a, "--timeout-ms") == 0) o->timeout_ms = atoi(v);
    else if (strcmp(a, "--poll-ms") == 0) o->poll_ms = atoi(v);
    else if (strcmp(a, "--quiet-ms") == 0) o->quiet_ms = atoi(v);
    else if (strcmp(a, "--ignore-box") == 0) o->ignore_box = atoi(v);
    else if (strcmp(a, "--drawn-timeout-ms") == 0) o->drawn_timeout_ms = atoi(v);
    else if (strcmp(a, "--ppm-drawn") == 0) o->ppm_drawn = v;
    else if (strcmp(a, "--ppm") == 0) o->ppm = v;
    else if (strcmp(a, "--shot-cmd") == 0) o->shot_cmd = v;
    else if (strcmp(a, "--ppm-before") == 0) o->ppm_before = v;
    else if (strcmp(a, "--trace") == 0) o->trace = atoi(v);
    else usage();
  }
  usage();
}

static int near(unsigned r, unsigned g, unsigned b, unsigned rgb, int tol) {
  int dr = (int)r - (int)((rgb >> 16) & 0xff);
  int dg = (int)g - (int)((rgb >> 8) & 0xff);
  int db = (int)b - (int)(rgb & 0xff);
  return abs(dr) <= tol && abs(dg) <= tol && abs(db) <= tol;
}

/* Counts pixels that belong to drawn content rather than to an empty screen,
 * an empty (white or light grey) widget, or the plain page background.
 * Returns 0 unless the content pixels hold at least min_colours distinct
 * colours: text is anti-aliased, whereas an unexpected flat fill (a dark
 * window theme, say) has a single colour and must not count as a frame. */
static long count_content(const XImage *img, const struct options *o) {
  enum { SEEN = 64 };
  unsigned seen[SEEN];
  int nseen = 0;
  long n = 0;
  for (int y = 0; y < img->height; y++) {
    const unsigned *row = (const unsigned *)(img->data + (long)y * img->bytes_per_line);
    for (int x = 0; x < img->width; x++) {
      unsigned p = row[x];
      unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (near(r, g, b, 0x000000, o->tol)) continue;
      if (near(r, g, b, 0xffffff, o->tol)) continue;
      if (near(r, g, b, o->bg, o->tol)) continue;
      n++;
      if (nseen < o->min_colours && nseen < SEEN) {
        int k = 0;
        while (k < nseen && seen[k] != (p & 0xffffff)) k++;
        if (k == nseen) seen[nseen++] = p & 0xffffff;
      }
    }
  }
  return nseen >= o->min_colours ? n : 0;
}

static void write_ppm(const char *path, const XImage *img) {
  if (!img->data) return;
  FILE *f = fopen(path, "wb");
  if (!f) {
    fprintf(stderr, "firstframe: cannot write %s: %s\n", path, strerror(errno));
    return;
  }
  fprintf(f, "P6\n%d %d\n255\n", img->width, img->height);
  for (int y = 0; y < img->height; y++) {
    const unsigned *row = (const unsigned *)(img->data + (long)y * img->bytes_per_line);
    for (int x = 0; x < img->width; x++) {
      unsigned char px[3] = {(row[x] >> 16) & 0xff, (row[x] >> 8) & 0xff, row[x] & 0xff};
      fwrite(px, 1, 3, f);
    }
  }
  fclose(f);
}

/* ---- process tree and memory ------------------------------------------ */

struct proc {
  int pid, ppid;
  char comm[64];
};

static int read_procs(struct proc *out, int max) {
  DIR *d = opendir("/proc");
  if (!d) return 0;
  int n = 0;
  struct dirent *e;
  while ((e = readdir(d)) && n < max) {
    int pid = atoi(e->d_name);
    if (pid <= 0) continue;
    char path[64], buf[512];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE *f = fopen(path, "r");
    if (!f) continue;
    size_t len = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[len] = 0;
    /* pid (comm) state ppid ... ; comm may contain spaces and parentheses */
    char *l = strchr(buf, '('), *r = strrchr(buf, ')');
    if (!l || !r) continue;
    struct proc *p = &out[n];
    p->pid = pid;
    size_t cl = (size_t)(r - l - 1);
    if (cl >= sizeof p->comm) cl = sizeof p->comm - 1;
    memcpy(p->comm, l + 1, cl);
    p->comm[cl] = 0;
    char state;
    if (sscanf(r + 1, " %c %d", &state, &p->ppid) != 2) continue;
    n++;
  }
  closedir(d);
  return n;
}

/* Fills pids[] with root and all its descendants; returns the count. */
static int descendants(int root, int *pids, int max, struct proc *procs, int nprocs) {
  int n = 0;
  pids[n++] = root;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < nprocs && n < max; j++)
      if (procs[j].ppid == pids[i]) pids[n++] = procs[j].pid;
  return n;
}

static long rollup_field(int pid, const char *key) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/smaps_rollup", pid);
  FILE *f = fopen(path, "r");
  if (!f) return -1;
  long v = -1;
  size_t kl = strlen(key);
  while (fgets(line, sizeof line, f))
    if (strncmp(line, key, kl) == 0 && line[kl] == ':') {
      v = atol(line + kl + 1);
      break;
    }
  fclose(f);
  return v;
}

static int cmp_u64(const void *a, const void *b) {
  unsigned long long x = *(const unsigned long long *)a, y = *(const unsigned long long *)b;
  return x < y ? -1 : x > y;
}

/* Adds the page-frame numbers of every resident page of [start, end) of pid
 * to *v (swapped pages are kept as their swap entry, tagged by bit 63). */
static void collect_pages(int pagemap, unsigned long start, unsigned long end, long page,
                          unsigned long long **v, size_t *n, size_t *cap) {
  enum { CHUNK = 4096 };
  static unsigned long long buf[CHUNK];
  for (unsigned long a = start; a < end;) {
    size_t want = (end - a) / (unsigned long)page;
    if (want > CHUNK) want = CHUNK;
    ssize_t got = pread(pagemap, buf, want * 8, (off_t)(a / (unsigned long)page) * 8);
    if (got <= 0) return;
    size_t k = (size_t)got / 8;
    for (size_t i = 0; i < k; i++) {
      unsigned long long e = buf[i], key;
      if (e >> 63) key = e & ((1ULL << 55) - 1);                /* present: PFN */
      else if ((e >> 62) & 1) key = (1ULL << 63) | (e & ((1ULL << 55) - 1)); /* swapped */
      else continue;
      if (*n == *cap) {
        *cap = *cap ? *cap * 2 : 65536;
        *v = realloc(*v, *cap * sizeof **v);
      }
      (*v)[(*n)++] = key;
    }
    a += k * (unsigned long)page;
  }
}

/* Memory of the process tree as a whole: every distinct page that any of the
 * processes maps (resident or swapped), each counted once. Unlike PSS it does
 * not change when unrelated processes map the same libraries. Needs the page
 * frame numbers in /proc/<pid>/pagemap (root); returns -1 without them. */
static long tree_footprint_kb(const int *pids, int npids) {
  long page = sysconf(_SC_PAGESIZE);
  unsigned long long *v = NULL;
  size_t n = 0, cap = 0;
  for (int i = 0; i < npids; i++) {
    char path[64], line[512];
    snprintf(path, sizeof path, "/proc/%d/smaps", pids[i]);
    FILE *f = fopen(path, "r");
    snprintf(path, sizeof path, "/proc/%d/pagemap", pids[i]);
    int pm = open(path, O_RDONLY);
    if (!f || pm < 0) {
      if (f) fclose(f);
      if (pm >= 0) close(pm);
      continue;
    }
    unsigned long start = 0, end = 0;
    while (fgets(line, sizeof line, f)) {
      unsigned long a, b;
      long rss;
      if (sscanf(line, "%lx-%lx ", &a, &b) == 2 && strchr(line, '-') < strchr(line, ' ')) {
        start = a;
        end = b;
      } else if (sscanf(line, "Rss: %ld kB", &rss) == 1 && rss > 0) {
        collect_pages(pm, start, end, page, &v, &n, &cap);
      }
    }
    fclose(f);
    close(pm);
  }
  long kb = -1;
  if (n) {
    qsort(v, n, sizeof *v, cmp_u64);
    size_t uniq = 0, zero = 0;
    for (size_t i = 0; i < n; i++) {
      if (v[i] == 0) zero++;
      if (i == 0 || v[i] != v[i - 1]) uniq++;
    }
    /* Without the privilege every PFN reads as 0. */
    if (zero < n) kb = (long)(uniq * (size_t)page / 1024);
  }
  free(v);
  return kb;
}

/* CPU time (user + system) used so far by the given processes, in ms. */
static double cpu_ms(const int *pids, int npids) {
  long ticks = 0, hz = sysconf(_SC_CLK_TCK);
  for (int i = 0; i < npids; i++) {
    char path[64], buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", pids[i]);
    FILE *f = fopen(path, "r");
    if (!f) continue;
    size_t len = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[len] = 0;
    const char *r = strrchr(buf, ')');
    unsigned long ut, st;
    /* after "(comm)": state ppid pgrp session tty tpgid flags minflt cminflt
     * majflt cmajflt utime stime */
    if (r && sscanf(r + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st) == 2)
      ticks += (long)(ut + st);
  }
  return ticks * 1000.0 / hz;
}

static const char *comm_of(int pid, struct proc *procs, int n) {
  for (int i = 0; i < n; i++)
    if (procs[i].pid == pid) return procs[i].comm;
  return "?";
}

/* Windows of the measured program can vanish between two requests; such
 * errors are expected and must not end the tool. */
static int ignore_x_error(Display *dpy, XErrorEvent *e) {
  (void)dpy;
  (void)e;
  return 0;
}

/* Waits (up to 2 s) until no top-level window is mapped, so that the next
 * run starts on an empty screen. */
static void wait_windows_gone(Display *dpy, Window root) {
  for (int t = 0; t < 200; t++) {
    Window r, p, *kids = NULL;
    unsigned n = 0, mapped = 0;
    if (XQueryTree(dpy, root, &r, &p, &kids, &n)) {
      for (unsigned i = 0; i < n; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable) mapped++;
      }
      if (kids) XFree(kids);
    }
    if (mapped == 0) return;
    usleep(10000);
  }
  fprintf(stderr, "firstframe: a window is still mapped after the program ended\n");
}

/* Bounding box of the pixels that differ between two grabs of the screen;
 * box[0..3] = x0, y0, x1, y1 (inclusive). Returns 0 when they are equal. */
static int changed_box(const XImage *a, const char *b_data, int box[4]) {
  int found = 0;
  for (int y = 0; y < a->height; y++) {
    const unsigned *ra = (const unsigned *)(a->data + (long)y * a->bytes_per_line);
    const unsigned *rb = (const unsigned *)(b_data + (long)y * a->bytes_per_line);
    if (memcmp(ra, rb, (size_t)a->width * 4) == 0) continue;
    int x0 = 0, x1 = a->width - 1;
    while (((ra[x0] ^ rb[x0]) & 0xffffff) == 0 && x0 < x1) x0++;
    while (((ra[x1] ^ rb[x1]) & 0xffffff) == 0 && x1 > x0) x1--;
    if (((ra[x0] ^ rb[x0]) & 0xffffff) == 0) continue; /* only padding bits differ */
    if (!found) {
      box[0] = x0, box[1] = y, box[2] = x1, box[3] = y;
      found = 1;
    } else {
      if (x0 < box[0]) box[0] = x0;
      if (x1 > box[2]) box[2] = x1;
      box[3] = y;
    }
  }
  return found;
}

/* ---- watching the screen ---------------------------------------------- */

struct screen {
  Display *dpy;
  Window root;
  XImage *img;
  Damage damage;
  int have_damage, dmg_event, poll_ms;
};

struct grab {
  double start, end;  /* the grab's request and reply */
  double damage_read; /* when the damage that woke us was read (-1: none) */
  int damaged;
};

/* Waits up to wait_ms for damage, then grabs the whole screen into s->img.
 * The grab is a round trip: its pixels are those on screen when the server
 * serves it. */
static struct grab wait_and_grab(struct screen *s, int wait_ms) {
  struct grab g = {0, 0, -1, !s->have_damage};
  struct pollfd pfd = {ConnectionNumber(s->dpy), POLLIN, 0};
  if (!XPending(s->dpy)) poll(&pfd, 1, wait_ms > 0 ? wait_ms : 0);
  while (XPending(s->dpy)) {
    XEvent ev;
    XNextEvent(s->dpy, &ev);
    if (s->have_damage && ev.type == s->dmg_event + XDamageNotify) g.damaged = 1;
  }
  if (s->have_damage && g.damaged) {
    g.damage_read = now_ms();
    XDamageSubtract(s->dpy, s->damage, None, None);
  }
  g.start = now_ms();
  XShmGetImage(s->dpy, s->root, s->img, 0, 0, AllPlanes);
  g.end = now_ms();
  return g;
}

/* ---- main --------------------------------------------------------------- */

static pid_t child = -1;
enum { MAXP = 65536, MAXD = 256 };
static struct proc procs[MAXP]; /* snapshot of /proc, see read_procs */

static void json_str(const char *s) {
  putchar('"');
  for (; *s; s++) {
    if (*s == '"' || *s == '\\') putchar('\\');
    if ((unsigned char)*s < 0x20) printf("\\u%04x", *s);
    else putchar(*s);
  }
  putchar('"');
}

/* Ends the program: TERM to its process group and to every descendant found
 * (in case one left the group), then KILL whatever is still there. */
static void stop_program(int *pids, int npids) {
  if (child <= 0) return;
  kill(-child, SIGTERM);
  for (int i = 0; i < npids; i++) kill(pids[i], SIGTERM);
  for (int t = 0; t < 300; t++) {
    int alive = 0;
    waitpid(child, NULL, WNOHANG);
    for (int i = 0; i < npids; i++)
      if (kill(pids[i], 0) == 0) alive++;
    if (kill(child, 0) != 0 && alive == 0) return;
    usleep(10000);
  }
  kill(-child, SIGKILL);
  for (int i = 0; i < npids; i++) kill(pids[i], SIGKILL);
  waitpid(child, NULL, 0);
}

int main(int argc, char **argv) {
  struct options o;
  parse(argc, argv, &o);

  Display *dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "firstframe: cannot open display\n");
    return 2;
  }
  XSetErrorHandler(ignore_x_error);
  int scr = DefaultScreen(dpy);
  Window root = RootWindow(dpy, scr);
  Visual *vis = DefaultVisual(dpy, scr);
  int depth = DefaultDepth(dpy, scr);
  int w = DisplayWidth(dpy, scr), h = DisplayHeight(dpy, scr);
  if (depth != 24 || vis->red_mask != 0xff0000 || vis->green_mask != 0xff00 ||
      vis->blue_mask != 0xff) {
    fprintf(stderr, "firstframe: need a 24-bit RGB screen (got depth %d)\n", depth);
    return 2;
  }
  if (!XShmQueryExtension(dpy)) {
    fprintf(stderr, "firstframe: MIT-SHM missing\n");
    return 2;
  }
  XShmSegmentInfo shm;
  XImage *img = XShmCreateImage(dpy, vis, depth, ZPixmap, NULL, &shm, w, h);
  shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * img->height, IPC_CREAT | 0600);
  shm.shmaddr = img->data = shmat(shm.shmid, NULL, 0);
  shm.readOnly = False;
  XShmAttach(dpy, &shm);
  XSync(dpy, False);
  shmctl(shm.shmid, IPC_RMID, NULL);

  int dmg_event = 0, dmg_error = 0;
  int have_damage = XDamageQueryExtension(dpy, &dmg_event, &dmg_error);
  Damage damage = 0;
  if (have_damage) damage = XDamageCreate(dpy, root, XDamageReportNonEmpty);
  int poll_ms = have_damage ? o.poll_ms : (o.poll_ms < 5 ? o.poll_ms : 5);

  /* A leftover window from an earlier run would be detected at once. */
  XShmGetImage(dpy, root, img, 0, 0, AllPlanes);
  long before = count_content(img, &o);
  if (before >= o.min_pixels) {
    fprintf(stderr, "firstframe: screen already shows %ld content pixels\n", before);
    return 2;
  }
  if (have_damage) XDamageSubtract(dpy, damage, None, None);
  XSync(dpy, False);

  double t0 = now_ms();
  child = fork();
  if (child < 0) {
    perror("fork");
    return 2;
  }
  if (child == 0) {
    setpgid(0, 0);
    close(ConnectionNumber(dpy));
    dup2(STDERR_FILENO, STDOUT_FILENO); /* stdout carries only the report */
    execvp(o.argv[0], o.argv);
    perror("exec");
    _exit(127);
  }
  setpgid(child, child);

  /* Copy of the last grab without content, kept only when asked for. */
  XImage before_img = *img;
  before_img.data = NULL;
  if (o.ppm_before) before_img.data = malloc((size_t)img->bytes_per_line * img->height);

  struct screen scr_state = {dpy, root, img, damage, have_damage, dmg_event, poll_ms};
  double last_clean = t0, found_at = -1, found_lo = -1, found_damage = -1, found_start = -1;
  long grabs = 0, content = 0;
  int exited = 0, status = 0;
  while (found_at < 0) {
    double t = now_ms();
    if (t - t0 > o.timeout_ms) break;
    if (waitpid(child, &status, WNOHANG) == child) {
      exited = 1;
      break;
    }
    struct grab g = wait_and_grab(&scr_state, poll_ms);
    grabs++;
    content = count_content(img, &o);
    if (o.trace)
      fprintf(stderr, "grab %ld at %.1f..%.1f ms damage=%d content=%ld\n", grabs, g.start - t0,
              g.end - t0, g.damaged, content);
    if (content >= o.min_pixels) {
      found_at = g.end - t0;
      found_lo = last_clean - t0;
      found_start = g.start;
      if (g.damaged && have_damage) found_damage = g.damage_read - t0;
    } else {
      last_clean = g.start;
      if (before_img.data)
        memcpy(before_img.data, img->data, (size_t)img->bytes_per_line * img->height);
    }
  }

  if (found_at < 0) {
    if (exited)
      fprintf(stderr, "firstframe: program exited (status %d) before drawing\n", status);
    else
      fprintf(stderr, "firstframe: nothing drawn within %d ms\n", o.timeout_ms);
    if (o.ppm) write_ppm(o.ppm, img); /* what the screen showed instead */
    if (!exited) {
      int pids[MAXD];
      int nprocs = read_procs(procs, MAXP);
      stop_program(pids, descendants(child, pids, MAXD, procs, nprocs));
      wait_windows_gone(dpy, root);
    }
    return 1;
  }
  /* CPU spent by the program tree until the first frame: less sensitive to
   * other load on the machine than the wall-clock time. The tree found here
   * (UI, web and network processes) is the one timed until fully drawn. */
  double frame_cpu_ms;
  int frame_pids[MAXD];
  int frame_npids;
  {
    int nprocs = read_procs(procs, MAXP);
    frame_npids = descendants(child, frame_pids, MAXD, procs, nprocs);
    frame_cpu_ms = cpu_ms(frame_pids, frame_npids);
  }
  if (o.shot_cmd && system(o.shot_cmd) != 0)
    fprintf(stderr, "firstframe: shot command failed\n");
  if (o.ppm) write_ppm(o.ppm, img);
  if (o.ppm_before) write_ppm(o.ppm_before, &before_img);

  /* Fully drawn: follow the screen until it stays unchanged for quiet_ms.
   * `shown` holds the screen as of the last counted change; a grab that
   * differs from it beyond the ignored box is a change, timed by the end of
   * that grab (and, as a lower bound, the start of the grab before it, which
   * did not show it yet). */
  double drawn_at = -1, drawn_lo = -1, drawn_cpu_ms = -1;
  long drawn_changes = 0, drawn_content = -1, ignored = 0;
  int last_box[4] = {0, 0, -1, -1}; /* where the last change was, for the report */
  int settled = 0;
  if (o.quiet_ms > 0) {
    const size_t bytes = (size_t)img->bytes_per_line * img->height;
    XImage shown = *img;
    shown.data = malloc(bytes);
    memcpy(shown.data, img->data, bytes);
    double change_end = found_at + t0, change_start = found_lo + t0, prev_start = found_start;
    drawn_cpu_ms = frame_cpu_ms;
    for (;;) {
      /* Settled once a grab started quiet_ms after the change still shows it. */
      if (prev_start - change_end >= o.quiet_ms) {
        settled = 1;
        break;
      }
      double t = now_ms();
      if (t - t0 - found_at > o.drawn_timeout_ms) break;
      if (waitpid(child, &status, WNOHANG) == child) {
        fprintf(stderr, "firstframe: program exited (status %d) before the screen settled\n",
                status);
        if (o.ppm_drawn) write_ppm(o.ppm_drawn, img);
        return 1;
      }
      int wait = (int)(o.quiet_ms - (t - change_end)) + 1;
      struct grab g = wait_and_grab(&scr_state, wait < poll_ms ? wait : poll_ms);
      grabs++;
      int box[4];
      int changed = changed_box(img, shown.data, box);
      int small = changed && box[2] - box[0] < o.ignore_box && box[3] - box[1] < o.ignore_box;
      if (o.trace && changed)
        fprintf(stderr, "grab %ld at %.1f..%.1f ms damage=%d changed %dx%d+%d+%d%s\n", grabs,
                g.start - t0, g.end - t0, g.damaged, box[2] - box[0] + 1, box[3] - box[1] + 1,
                box[0], box[1], small ? " (ignored)" : "");
      else if (o.trace)
        fprintf(stderr, "grab %ld at %.1f..%.1f ms damage=%d unchanged\n", grabs, g.start - t0,
                g.end - t0, g.damaged);
      if (small) ignored++;
      if (changed && !small) {
        memcpy(last_box, box, sizeof box);
        memcpy(shown.data, img->data, bytes);
        change_end = g.end;
        change_start = prev_start;
        drawn_changes++;
        drawn_cpu_ms = cpu_ms(frame_pids, frame_npids);
      }
      prev_start = g.start;
    }
    if (settled) {
      drawn_at = change_end - t0;
      drawn_lo = change_start - t0;
    } else {
      fprintf(stderr, "firstframe: the screen was still changing %d ms after the first frame\n",
              o.drawn_timeout_ms);
    }
    drawn_content = count_content(&shown, &o);
    if (o.ppm_drawn) write_ppm(o.ppm_drawn, &shown);
    free(shown.data);
  }

  /* Let start-up settle, but notice a crash meanwhile. */
  double settle_end = t0 + found_at + o.settle_ms;
  while (now_ms() < settle_end) {
    if (waitpid(child, &status, WNOHANG) == child) {
      fprintf(stderr, "firstframe: program exited (status %d) while settling\n", status);
      return 1;
    }
    usleep(20000);
  }

  int nprocs = read_procs(procs, MAXP);
  int pids[MAXD];
  int npids = descendants(child, pids, MAXD, procs, nprocs);
  long pss_total = 0, rss_total = 0;

  printf("{\"first_frame_ms\":%.1f,\"first_frame_lower_ms\":%.1f,\"damage_read_ms\":%.1f,"
         "\"first_frame_cpu_ms\":%.0f,\"content_pixels\":%ld,",
         found_at, found_lo, found_damage, frame_cpu_ms, content);
  if (o.quiet_ms > 0)
    printf("\"quiet_ms\":%d,\"settled\":%s,\"fully_drawn_ms\":%.1f,\"fully_drawn_lower_ms\":%.1f,"
           "\"fully_drawn_cpu_ms\":%.0f,\"changes_after_first_frame\":%ld,"
           "\"drawn_content_pixels\":%ld,\"last_change\":\"%dx%d+%d+%d\","
           "\"ignored_small_changes\":%ld,\"ignore_box\":%d,",
           o.quiet_ms, settled ? "true" : "false", drawn_at, drawn_lo, drawn_cpu_ms, drawn_changes,
           drawn_content, last_box[2] - last_box[0] + 1, last_box[3] - last_box[1] + 1, last_box[0],
           last_box[1], ignored, o.ignore_box);
  printf("\"grabs\":%ld,\"damage\":%s,\"processes\":[", grabs, have_damage ? "true" : "false");
  for (int i = 0; i < npids; i++) {
    long pss = rollup_field(pids[i], "Pss"), rss = rollup_field(pids[i], "Rss");
    if (pss > 0) pss_total += pss;
    if (rss > 0) rss_total += rss;
    printf("%s{\"pid\":%d,\"comm\":", i ? "," : "", pids[i]);
    json_str(comm_of(pids[i], procs, nprocs));
    printf(",\"pss_kb\":%ld,\"rss_kb\":%ld}", pss, rss);
  }
  printf("],\"pss_kb\":%ld,\"rss_kb\":%ld,\"footprint_kb\":%ld}\n", pss_total, rss_total,
         tree_footprint_kb(pids, npids));
  fflush(stdout);

  stop_program(pids, npids);

  wait_windows_gone(dpy, root);
  XShmDetach(dpy, &shm);
  shmdt(shm.shmaddr);
  XCloseDisplay(dpy);
  return 0;
}
