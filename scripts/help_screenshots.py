#!/usr/bin/python3
"""Makes the manual's screenshots (help/manual/images/*.png) from the real program, so they can be
made again whenever the windows change.

    scripts/help_screenshots.py [BUILD_DIR]     (default: build-test, else build)

Runs the built program on a virtual screen (Xvfb, with openbox for window frames) against a copy
of the sample database, in an application folder of its own, so nothing of the build or of your
settings is touched. It finds controls as a screen reader does (AT-SPI), acts with xdotool and
takes the pictures with ImageMagick. Install what it needs with scripts/install-deps.sh
--screenshots. Look at every picture before you commit it.
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

import pyatspi

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGES = os.path.join(ROOT, "help", "manual", "images")
SCREEN = "860x600"


def free_display():
    for n in range(200, 500):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise RuntimeError("no free X display number")


def wait_for(what, condition, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        found = condition()
        if found:
            return found
        time.sleep(0.2)
    raise RuntimeError(f"timed out waiting for {what}")


class Screen:
    """A virtual screen with its own session bus, accessibility bus and window manager."""

    def __init__(self):
        self.display = free_display()
        self.procs = []
        self.env = dict(os.environ, DISPLAY=self.display, LC_ALL="C.UTF-8", LANG="C.UTF-8")
        self.env.pop("QT_QPA_PLATFORM", None)
        self.start(["Xvfb", self.display, "-screen", "0", SCREEN + "x24", "-nolisten", "tcp"])
        wait_for("the virtual screen", lambda: os.path.exists(f"/tmp/.X11-unix/X{self.display[1:]}"))
        out = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, capture_output=True,
                             text=True, check=True).stdout
        for line in out.splitlines():
            if line.startswith("DBUS_SESSION_BUS") and "=" in line:
                key, value = line.split("=", 1)
                self.env[key] = value.strip().rstrip(";").strip("'")
        self.dbus_pid = int(self.env.get("DBUS_SESSION_BUS_PID", "0") or 0)
        # pyatspi finds the accessibility bus through the session bus of this screen.
        os.environ.update({k: v for k, v in self.env.items() if k.startswith("DBUS_") or k == "DISPLAY"})
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        time.sleep(1.0)
        if shutil.which("openbox"):
            self.start(["openbox"])
            time.sleep(0.5)
        self.env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        self.app = None

    def start(self, argv):
        self.procs.append(subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))

    def close(self):
        self.quit_app()
        for proc in reversed(self.procs):
            proc.terminate()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
        if self.dbus_pid:
            try:
                os.kill(self.dbus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass

    def launch(self, argv, cwd):
        self.app = subprocess.Popen(argv, env=self.env, cwd=cwd, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and (child.name or "").lower() == "tessellon":
                    return child
            return None
        return wait_for("the program", application)

    def quit_app(self):
        if self.app:
            self.app.terminate()
            try:
                self.app.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.app.kill()
            self.app = None

    # --- acting ----------------------------------------------------------------------------
    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], env=self.env, check=True)
        time.sleep(0.4)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "15", text], env=self.env, check=True)
        time.sleep(0.4)

    def click(self, acc, double=False):
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(e.x + e.width // 2), str(e.y + e.height // 2),
                        "click", *(["--repeat", "2"] if double else []), "1"],
                       env=self.env, check=True)
        time.sleep(0.5)

    def window(self, title):
        """The X window whose title holds `title`, once it is on the screen."""
        def search():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                                 env=self.env, capture_output=True, text=True).stdout.split()
            return out[-1] if out else None
        return wait_for(f"the window '{title}'", search)

    # --- looking -----------------------------------------------------------------------------
    @staticmethod
    def find(root, name, role=None, timeout=10):
        def search():
            stack = [root]
            while stack:
                acc = stack.pop()
                try:
                    if acc.name == name and (role is None or acc.getRoleName() == role):
                        return acc
                    stack.extend(acc.getChildAtIndex(i) for i in range(acc.childCount))
                except Exception:
                    continue
            return None
        return wait_for(f"'{name}'", search, timeout)

    def shot_window(self, title, name):
        """The window with its frame, as a person sees it."""
        path = os.path.join(IMAGES, name)
        subprocess.run(["import", "-frame", "-window", self.window(title), path],
                       env=self.env, check=True)
        print("wrote", os.path.relpath(path, ROOT))

    def shot_screen(self, name):
        path = os.path.join(IMAGES, name)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        print("wrote", os.path.relpath(path, ROOT))


def application_folder(build, work, options=None):
    """A fresh application folder: the program, its manual, an empty favourites folder and,
    when given, the options it starts with."""
    folder = tempfile.mkdtemp(prefix="app-", dir=work)
    shutil.copy2(os.path.join(build, "bin", "tessellon"), folder)
    if os.path.isdir(os.path.join(build, "bin", "Help")):
        shutil.copytree(os.path.join(build, "bin", "Help"), os.path.join(folder, "Help"))
    os.mkdir(os.path.join(folder, "Queries"))
    if options:
        with open(os.path.join(folder, "Options.DAT"), "w", newline="") as f:
            f.write("".join(f"{key}|{value}\r\n" for key, value in options))
    return os.path.join(folder, "tessellon")


# The database is named relative to the folder the program starts in, so the pictures show
# "tessellon_sample.db" rather than a temporary path.
def login(screen, program, database):
    app = screen.launch([program, f"scott|tiger|{os.path.basename(database)}"],
                        os.path.dirname(database))
    screen.window("Database Login")
    return app


def main_window_shots(screen, program, database):
    app = login(screen, program, database)
    screen.shot_window("Database Login", "login.png")
    screen.keys("Return")
    screen.window("Pellworth Tessellon")
    tables = screen.find(app, "Tables")
    screen.click(tables)
    screen.keys("Right")
    screen.click(screen.find(app, "Query", "text"))
    screen.type("SELECT * FROM EMP")
    screen.keys("F5")
    time.sleep(1.5)
    screen.shot_screen("main-window.png")
    screen.keys("alt+v", "o")
    screen.shot_window("Options", "options.png")
    screen.keys("Escape")
    screen.quit_app()


def plan_shot(screen, program, database):
    app = login(screen, program, database)
    screen.keys("Return")
    screen.window("Pellworth Tessellon")
    screen.click(screen.find(app, "Query", "text"))
    screen.type("SELECT e.ENAME, d.DNAME FROM EMP e JOIN DEPT d ON d.DEPTNO = e.DEPTNO")
    screen.keys("Return")
    screen.type("WHERE d.LOC = 'DALLAS'")
    screen.keys("F5")
    time.sleep(1.5)
    screen.click(screen.find(app, "Execution Plan", "page tab"))
    time.sleep(0.5)
    screen.shot_screen("execution-plan.png")
    screen.quit_app()


def connecting_shot(screen, program, work):
    """The box that stands in for the login dialog while the server is silent: a listener that
    takes the connection and never answers, as a server behind a dead network does. The
    PostgreSQL driver's default port makes the service read as a user would type it."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as silent:
        silent.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        silent.bind(("127.0.0.1", 5432))
        silent.listen()
        app = screen.launch(
            [program, "scott|tiger|DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;DATABASE=sales"],
            work)
        screen.window("Database Login")
        screen.keys("Return")
        screen.find(app, "3 s elapsed", timeout=20)
        screen.shot_window("Database Login", "connecting.png")
        screen.keys("Escape")
        screen.quit_app()


def main(argv):
    build = argv[1] if len(argv) > 1 else next(
        (d for d in ("build-test", "build") if os.path.exists(os.path.join(ROOT, d, "bin", "tessellon"))),
        "build")
    build = os.path.join(ROOT, build)
    sample = os.path.join(build, "sample", "tessellon_sample.db")
    if not os.path.exists(os.path.join(build, "bin", "tessellon")) or not os.path.exists(sample):
        print(f"build Tessellon first: no program or sample database in {build}", file=sys.stderr)
        return 2
    os.makedirs(IMAGES, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="tessellon-shots-") as work:
        database = os.path.join(work, "tessellon_sample.db")
        shutil.copy2(sample, database)
        defaults = [("OutputResults", "Grid"), ("ShowResults", "1"), ("ShowEP", "0"),
                    ("QueryTemplate", ""), ("RecordLimit", ""), ("ColourCodeScript", "1")]
        with_plan = [(k, "1" if k == "ShowEP" else v) for k, v in defaults]
        screen = Screen()
        try:
            main_window_shots(screen, application_folder(build, work, defaults), database)
            plan_shot(screen, application_folder(build, work, with_plan), database)
            connecting_shot(screen, application_folder(build, work, defaults), work)
        finally:
            screen.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
