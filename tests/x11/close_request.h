#pragma once
// What a window manager sends a program when the player clicks a window's close box, sent to the
// top-level X window of that name and size; false when there is none. Apart from the game's
// headers, whose names Xlib's macros and types clash with.
bool SendDeleteRequest(const char* name, int width, int height);
