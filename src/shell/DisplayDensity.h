#pragma once
// The density of the display the game opens on, in dots per inch: the desktop's own choice
// (Xft.dpi, which desktops set for their scaling) when there is one, else what the X screen
// says of its physical size; 0 when neither is known.
double displayDpi();
