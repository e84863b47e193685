// Placeholder until the frame's message window exists: keeps what it would show.
#include "world/MainCanvas.h"

void MainCanvas::putMsg(const J_String& text, int32_t t) {
    m_sMsgText = text;
    m_iMsgWait = t;
}
