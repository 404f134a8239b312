#pragma once
// What the tests of the built program on a real X server share: finding windows, clicks, screen
// shots and the program itself, run with a private preference folder. Needs xdotool and
// ImageMagick's import.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/image.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#undef Status
#undef None

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

inline void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

inline bool ReadPicture(const fs::path& file, plat::Decoded& out) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return !bytes.empty() && plat::DecodePicture(bytes.data(), bytes.size(), out);
}

inline const std::uint8_t* Px(const plat::Decoded& p, int x, int y) {
  return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
}

inline bool Shell(const std::string& cmd) {
  return std::system(cmd.c_str()) == 0;
}

struct Rect {
  int x = -1, y = -1, w = 0, h = 0;
  bool found() const { return x >= 0; }
};

// The visible windows whose name matches `name` (a regular expression), with the place of their
// client area on the screen. Under a window manager xdotool's own geometry counts the frame's
// offset twice; the X server's translation to the root window does not.
inline std::vector<Rect> Windows(const std::string& name) {
  std::vector<Rect> out;
  Display* x = XOpenDisplay(nullptr);
  FILE* p = popen(("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null").c_str(), "r");
  if (x && p) {
    // A window may close between the search and the question: its error is not fatal here.
    const auto keep = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    unsigned long id = 0;
    while (std::fscanf(p, "%lu", &id) == 1) {
      XWindowAttributes a;
      Window child;
      Rect r;
      if (XGetWindowAttributes(x, id, &a) &&
          XTranslateCoordinates(x, id, a.root, 0, 0, &r.x, &r.y, &child)) {
        r.w = a.width;
        r.h = a.height;
        out.push_back(r);
      }
    }
    XSync(x, False);
    XSetErrorHandler(keep);
  }
  if (p) pclose(p);
  if (x) XCloseDisplay(x);
  return out;
}

inline Rect FindWindow(const std::string& name, int w, int h) {
  for (const Rect& r : Windows(name))
    if (r.w == w && r.h == h) return r;
  return {};
}

// Waits until `done` holds, asking every `everyMs`; false when `ms` went by first.
template <class Done>
bool Await(Done done, int ms, int everyMs = 50) {
  for (const auto end = Clock::now() + std::chrono::milliseconds(ms);; Sleep(everyMs)) {
    if (done()) return true;
    if (Clock::now() >= end) return false;
  }
}

// Waits for a window of the given name and size, found at the same place twice in a row: a click
// needs the place where it lands, and a window manager may still be placing a window it shows.
inline Rect AwaitWindow(const std::string& name, int w, int h, int ms = 20000) {
  Rect last;
  const bool settled = Await(
      [&] {
        const Rect before = std::exchange(last, FindWindow(name, w, h));
        return last.found() && last.x == before.x && last.y == before.y;
      },
      ms, 200);
  return settled ? last : Rect{};
}

inline void Click(int x, int y) {
  Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// The program under test, its output in `log`, started in `cwd` with the environment changed as
// `env` says (NAME=value sets, NAME alone unsets; the X video driver unless it says otherwise) and,
// when `uid` is not -1, run as that user.
class Program {
 public:
  Program(const fs::path& exe, const fs::path& log, const fs::path& cwd,
          const std::vector<std::string>& env, uid_t uid = static_cast<uid_t>(-1))
      : log_(log) {
    std::vector<std::string> changes = {"SDL_VIDEODRIVER=x11"};
    changes.insert(changes.end(), env.begin(), env.end());
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      bool changed = false;
      for (const std::string& c : changes)
        changed = changed || v.rfind(c.substr(0, c.find('=')) + "=", 0) == 0;
      if (!changed) all.push_back(v);
    }
    for (const std::string& c : changes) {
      if (c.find('=') == std::string::npos) continue;
      const std::string name = c.substr(0, c.find('=') + 1);
      std::erase_if(all, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
      all.push_back(c);
    }
    std::vector<char*> envp;
    for (std::string& v : all) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = exe.string();
    char* argv[] = {path.data(), nullptr};
    // Only calls that are safe in a forked copy of a process with threads, up to the exec.
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0 || ::chdir(cwd.c_str()) != 0) _exit(97);
      if (uid != static_cast<uid_t>(-1) &&
          (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
        _exit(96);
      ::execve(path.c_str(), argv, envp.data());
      _exit(98);
    }
  }
  // The usual run: output and the preference folder in `dir`, with the X video driver or
  // `video`.
  Program(const fs::path& exe, const fs::path& dir, const std::string& video = "x11")
      : Program(exe, dir / "larkhaven.log", dir,
                {"SDL_VIDEODRIVER=" + video, "XDG_CONFIG_HOME=" + (dir / "config").string()}) {}
  ~Program() {
    if (running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  bool running() {
    if (pid_ <= 0 || exited_) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
    return !exited_;
  }
  // The exit status, or -1 when it did not end within `ms`.
  int waitExit(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (running() && Clock::now() < end) Sleep(50);
    if (!exited_) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  void signal(int sig) {
    if (running()) kill(pid_, sig);
  }
  std::string log() const {
    std::ifstream in(log_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  fs::path log_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// The client window named `name` of the given size below `w`, or 0. A window manager puts each
// client into a frame of its own, so the search goes down the whole tree. The name is compared as
// bytes: SDL sets it as UTF-8, which xdotool's search by name does not find.
inline Window FindClient(Display* d, Window w, const char* name, int width, int height) {
  XTextProperty title{};
  XWindowAttributes a;
  const bool named = XGetWMName(d, w, &title) && title.value && title.nitems == std::strlen(name) &&
                     std::memcmp(title.value, name, title.nitems) == 0;
  if (title.value) XFree(title.value);
  if (named && XGetWindowAttributes(d, w, &a) && a.width == width && a.height == height &&
      a.map_state == IsViewable)
    return w;
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned n = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n))
    for (unsigned i = 0; i < n && !found; ++i)
      found = FindClient(d, children[i], name, width, height);
  if (children) XFree(children);
  return found;
}

// What a window manager sends a program when the player clicks a window's close box.
inline bool SendDeleteRequest(const char* name, int width, int height) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const Window target = FindClient(d, DefaultRootWindow(d), name, width, height);
  bool sent = false;
  if (target) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    sent = XSendEvent(d, target, False, NoEventMask, &e) != 0;
    XFlush(d);
  }
  XCloseDisplay(d);
  return sent;
}

// Whether `inner` is `outer` or lies inside it.
inline bool Inside(Display* d, Window inner, Window outer) {
  for (Window w = inner; w;) {
    if (w == outer) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
    if (children) XFree(children);
    w = w == root ? 0 : parent;
  }
  return false;
}

// Waits until keys typed reach the client window `name` of the given size: a window manager gives
// a window the focus some time after it shows it; without one, keys go where the pointer is, which
// the caller puts there.
inline bool AwaitKeyboard(const char* name, int width, int height, int ms = 20000) {
  return Await(
      [&] {
        Display* d = XOpenDisplay(nullptr);
        if (!d) return false;
        const Window root = DefaultRootWindow(d);
        const Window target = FindClient(d, root, name, width, height);
        Window focus = 0, under = 0, r = 0;
        int revert = 0, rx, ry, x, y;
        unsigned mask;
        XGetInputFocus(d, &focus, &revert);
        bool reached = false;
        if (target && (focus == PointerRoot || focus == root)) {
          reached = XQueryPointer(d, root, &r, &under, &rx, &ry, &x, &y, &mask) && under &&
                    Inside(d, target, under);
        } else if (target && focus != 0) {
          reached = Inside(d, focus, target);
        }
        XCloseDisplay(d);
        return reached;
      },
      ms, 100);
}

// Closes a message window of the program with Return, which its OK takes: the pointer is put on
// the window first, as without a window manager keys go where the pointer is. False when keys
// never reach the window.
inline bool PressReturnIn(const Rect& message) {
  Shell("xdotool mousemove " + std::to_string(message.x + message.w / 2) + " " +
        std::to_string(message.y + message.h / 2));
  if (!AwaitKeyboard("Larkhaven", message.w, message.h)) return false;
  Shell("xdotool key Return");
  return true;
}

inline std::int32_t IntAt(const std::vector<std::uint8_t>& f, std::size_t off) {
  return static_cast<std::int32_t>(f[off] | f[off + 1] << 8 | f[off + 2] << 16 |
                                   std::uint32_t(f[off + 3]) << 24);
}

// The preference file `dir`/config/Quillfen/LK4prefsD made from a file of the fuzzing corpus with
// some bytes changed: {offset, value}.
inline bool WritePrefs(const fs::path& dir, const char* corpusFile,
                       std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes) {
  std::ifstream in(fs::path(LK_SOURCE_DIR) / "fuzz/corpus" / corpusFile, std::ios::binary);
  std::vector<char> prefs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (prefs.size() != 3150) return false;
  for (auto [at, v] : changes) prefs[at] = static_cast<char>(v);
  const fs::path file = dir / "config/Quillfen/LK4prefsD";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(prefs.data(), static_cast<std::streamsize>(prefs.size()));
  return true;
}

inline std::vector<std::uint8_t> ReadPrefs(const fs::path& dir) {
  std::ifstream in(dir / "config/Quillfen/LK4prefsD", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offsets in the preference file.
constexpr std::size_t kSaveOnQuit = 18, kMode = 29, kNewGame = 78, kSpeedOfCar1 = 1297, kXM = 3134;

// A fresh folder for one test, the program next to the test binary, and screen shots.
struct E2EBase : testing::Test {
  fs::path dir, exe;
  int shots = 0;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    char tmpl[] = "/tmp/lk_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    exe = fs::read_symlink("/proc/self/exe").parent_path() / "larkhaven";
    ASSERT_TRUE(fs::exists(exe)) << exe;
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  bool shot(plat::Decoded& out) {
    const fs::path file = dir / ("shot" + std::to_string(shots++) + ".png");
    return Shell("import -window root " + file.string() + " 2>/dev/null") && ReadPicture(file, out);
  }

  // PLAY pressed in the title window, and play showing: a first game opens on the help picture,
  // cleared in the light blue of play around it.
  bool startPlay(Program& game, Rect title) {
    Click(title.x + 853 + 57, title.y + 488 + 15);
    for (auto end = Clock::now() + std::chrono::seconds(120);
         Clock::now() < end && game.running();) {
      Sleep(500);
      plat::Decoded s;
      if (!shot(s) || s.width != 1920) continue;
      const std::uint8_t* corner = Px(s, 5, 5);
      if (corner[0] == 160 && corner[1] == 160 && corner[2] == 255) return true;
    }
    return false;
  }
};

}  // namespace e2e
