/*
 * Holds key and button state that backend event calls write and game polls read. Presses count
 * hits, which keyHit and mouseHit return and then reset; each speed query returns the motion since
 * its own previous query. A button pressed and released between two frames reads as down until the
 * next nextFrame.
 */
#include "platform/input.h"

namespace plat {

namespace {
// Key numbers index 256-entry arrays; buttons 1 to 3 index four-entry arrays whose slot 0 is never
// used.
bool validKey(int vk) { return vk >= 0 && vk < 256; }
bool validButton(int b) { return b >= 1 && b <= 3; }
}  // namespace

int Input::keyHit(int vk) {
  if (!validKey(vk)) return 0;
  const int n = hits_[vk];
  hits_[vk] = 0;
  return n;
}

bool Input::keyDown(int vk) const { return validKey(vk) && down_[vk]; }

int Input::mouseXSpeed() {
  const int d = mx_ - lastQx_;
  lastQx_ = mx_;
  return d;
}

int Input::mouseYSpeed() {
  const int d = my_ - lastQy_;
  lastQy_ = my_;
  return d;
}

bool Input::mouseDown(int button) const {
  return validButton(button) && (buttonDown_[button] || pressedThisFrame_[button]);
}

int Input::mouseHit(int button) {
  if (!validButton(button)) return 0;
  const int n = buttonHits_[button];
  buttonHits_[button] = 0;
  return n;
}

void Input::flushMouse() {
  buttonHits_.fill(0);
  buttonDown_.fill(false);
  pressedThisFrame_.fill(false);
}

void Input::nextFrame() {
  pressedThisFrame_.fill(false);
}

void Input::flushKeys() {
  hits_.fill(0);
  down_.fill(false);
}

void Input::moveMouse(int x, int y) {
  mx_ = lastQx_ = x;
  my_ = lastQy_ = y;
}

void Input::keyPressed(int vk, bool autoRepeat) {
  if (!validKey(vk)) return;
  // Only a press from up counts; auto-repeat never does.
  if (!autoRepeat && !down_[vk] && hits_[vk] < 0xFFFF) ++hits_[vk];
  down_[vk] = true;
}

void Input::keyReleased(int vk) {
  if (validKey(vk)) down_[vk] = false;
}

void Input::mouseMovedTo(int x, int y) {
  mx_ = x;
  my_ = y;
}

void Input::buttonPressed(int button) {
  if (!validButton(button)) return;
  if (!buttonDown_[button]) ++buttonHits_[button];
  buttonDown_[button] = true;
  pressedThisFrame_[button] = true;
}

void Input::buttonReleased(int button) {
  if (validButton(button)) buttonDown_[button] = false;
}

}  // namespace plat
