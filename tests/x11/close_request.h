#pragma once
// What a window manager sends a program when the player clicks a window's close box, sent to the
// X window with this id. Apart from the game's headers, whose names Xlib's clash with.
bool SendDeleteRequest(unsigned long window);
