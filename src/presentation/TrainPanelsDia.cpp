// The timetable strip of a junction or a route point.
#include "world/MainCanvas.h"

void MainCanvas::renewDiaPos() { m_iDiaPos = getDiaTime(); }
