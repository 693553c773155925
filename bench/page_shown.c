/* When the lookup page comes on screen: watches the screen of the display
 * it is started on (X11, with the Damage extension) and prints "shown T",
 * T the CLOCK_MONOTONIC time in microseconds, as soon as the pixel at X,Y
 * has the colour RRGGBB; or "timeout" after TIMEOUT_MS. It says "watching"
 * once it watches, so that what it is to see is started only then.
 * bench/app_timings.py uses it with the lookup page's background colour.
 *
 *   page_shown X Y RRGGBB TIMEOUT_MS */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

static int shows(Display* display, Window root, int x, int y, unsigned long rgb) {
  XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
  XDestroyImage(image);
  return pixel == rgb;
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: %s X Y RRGGBB TIMEOUT_MS\n", argv[0]);
    return 2;
  }
  const int x = atoi(argv[1]), y = atoi(argv[2]);
  const unsigned long rgb = strtoul(argv[3], NULL, 16);
  const long long deadline = now_us() + atoll(argv[4]) * 1000;
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "page_shown: cannot open the display\n");
    return 2;
  }
  int damage_event, damage_error;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    fprintf(stderr, "page_shown: the display has no Damage extension\n");
    XCloseDisplay(display);
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  const Damage damage = XDamageCreate(display, root, XDamageReportNonEmpty);
  XSync(display, False);
  printf("watching\n");
  fflush(stdout);
  // Looked at on every change of the screen's contents, and once at first.
  int changed = 1, seen = 0;
  while (!(seen = changed && shows(display, root, x, y, rgb)) && now_us() < deadline) {
    changed = 0;
    if (!XPending(display)) {
      struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 10);
    }
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damage_event + XDamageNotify) changed = 1;
    }
    if (changed) XDamageSubtract(display, damage, None, None);
  }
  const long long at = now_us();
  if (seen) {
    printf("shown %lld\n", at);
  } else {
    printf("timeout\n");
  }
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return seen ? 0 : 1;
}
