#pragma once
// Polled keyboard and mouse by Windows virtual-key numbers. Backends feed events in; the game
// polls. Hits accumulate until their key (or button) is queried, then are consumed.
#include <array>
#include <cstdint>

namespace plat {

namespace VK {
constexpr int Tab = 9, Enter = 13, Escape = 27, Space = 32, PageUp = 33, PageDown = 34;
constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
constexpr int A = 65, B = 66, C = 67, F = 70, H = 72, L = 76, P = 80, R = 82, S = 83, T = 84,
              W = 87;
constexpr int F1 = 112, LShift = 160, RShift = 161;
}  // namespace VK

class Input {
 public:
  virtual ~Input() = default;

  // Polling, as the game uses it.
  int keyHit(int vk);
  bool keyDown(int vk) const;
  int mouseX() const { return mx_; }
  int mouseY() const { return my_; }
  int mouseXSpeed();  // motion since this axis was last queried
  int mouseYSpeed();
  // Held now, or pressed since the events of the last frame came in: a click whose press and
  // release both fall between two frames still counts as held for one frame.
  bool mouseDown(int button) const;
  int mouseHit(int button);
  void flushMouse();  // clears clicks and button states; motion baselines stay
  void flushKeys();   // clears key hits and down states
  virtual void showMouse() { visible_ = true; }
  virtual void hideMouse() { visible_ = false; }
  virtual void moveMouse(int x, int y);  // also resets the motion baselines

  // Events, from a backend or a test script. A backend calls nextFrame before it feeds the events
  // that came since the last frame.
  void nextFrame();
  void keyPressed(int vk, bool autoRepeat = false);
  void keyReleased(int vk);
  void mouseMovedTo(int x, int y);
  void buttonPressed(int button);
  void buttonReleased(int button);
  // The window manager's close request, or a termination signal: play is to end the run.
  void requestEnd() { endRequested_ = true; }

  bool mouseVisible() const { return visible_; }
  bool endRequested() const { return endRequested_; }

 private:
  std::array<std::uint16_t, 256> hits_{};
  std::array<bool, 256> down_{};
  std::array<int, 4> buttonHits_{};
  std::array<bool, 4> buttonDown_{};
  std::array<bool, 4> pressedThisFrame_{};
  int mx_ = 0, my_ = 0;
  int lastQx_ = 0, lastQy_ = 0;
  bool visible_ = true;
  bool endRequested_ = false;
};

}  // namespace plat
