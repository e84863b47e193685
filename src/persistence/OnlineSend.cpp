// What the title's online menu asks of the online services beyond the single requests: the
// typed login texts and the move of the saved game to the server.
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "support/Text.h"
#include "world/MainCanvas.h"

bool MainCanvas::takeLoginText(const J_String& typed, bool pass) {
    J_String text = typed.trim();
    if (!isLoginTextSafe(text)) {
        putMsg(sj("&と=は使えません"), -1);
        return false;
    }
    setSByteA(pass ? m_login->LoginPass : m_login->LoginID, text);
    return true;
}

bool MainCanvas::sendSavedGame() {
    if (!m_saves->loadGame(1, 0)) {
        putMsg(sj("データがありません"), -1);
        return false;
    }
    int8_t status = m_world.saveStatus();
    if (!m_saves->saveGame(2, 1)) {
        // The local record file was not touched; the status in memory goes back to what it
        // holds, so the title does not offer a game the file marks otherwise.
        m_world.setSaveStatus(status);
        putMsg(sj("送信できませんでした"), -1);
        return false;
    }
    m_saves->saveGame(0, 0);
    return true;
}
