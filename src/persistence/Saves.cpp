// The local save slots: the account header and the save record, and when they are written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "persistence/GameHistory.h"
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/PasswordStore.h"
#include "persistence/SaveRecord.h"
#include "support/Host.h"
#include "support/Paths.h"
#include "support/ReadWhole.h"
#include "support/Settings.h"
#include "support/Text.h"
#include "world/WorldState.h"

namespace {

const J_String SLOT_HEADER = "scratchpad:///0;pos=0";
const J_String SLOT_RECORD = "scratchpad:///0;pos=256";
constexpr int FIRST_UNCHECKED_CHUNK = 6;
constexpr int HEADER_SIZE = LoginAccount::HEADER_SIZE;
constexpr int LOGIN_BYTES = LoginAccount::LOGIN_BYTES;
constexpr int32_t HISTORY_MESSAGE_MS = 3000;

// The bytes up to the first 0x00.
std::string textOf(const std::vector<int8_t>& a) {
    std::string s;
    for (int8_t b : a) {
        if (b == 0) break;
        s.push_back(static_cast<char>(b));
    }
    return s;
}

std::vector<int8_t> fieldOf(const std::string& s, size_t width) {
    std::vector<int8_t> a(width, 0);
    for (size_t i = 0; i < s.size() && i < width; ++i) a[i] = static_cast<int8_t>(s[i]);
    return a;
}

void writeField(DataOutputStream& dos, const std::vector<int8_t>& a, size_t width) {
    for (size_t i = 0; i < width; ++i) dos.writeByte(i < a.size() ? a[i] : 0);
}

}  // namespace

GameSaves::GameSaves(WorldState& world, LoginAccount& login, GameHistory& history, const Settings& settings, Host& host,
                     Notices notices)
    : m_world(world),
      m_login(login),
      m_history(history),
      m_settings(settings),
      m_host(host),
      m_notices(std::move(notices)) {}

GameSaves::~GameSaves() = default;

ScratchPad GameSaves::scratchPad() {
    return ScratchPad{dataDirectory(m_settings), [this](int err) { showSaveFileError(err); }};
}

void GameSaves::showSaveFileError(int err) {
    char buf[256];
    const char* text = strerror_r(err, buf, sizeof buf);
    J_String msg = sj("ファイル savedata.bin のオープンに失敗しました\nErrNo=");
    msg += static_cast<int32_t>(err);
    msg += "\n";
    if (std::optional<J_String> t = utf8ToCp932(text)) msg += *t;
    m_host.messageBox(msg);
}

bool GameSaves::writeAccountHeader() {
    // The password field stays empty on disk; the password goes to the protected store.
    std::string pass = textOf(m_login.LoginPass);
    if (!pass.empty()) {
        PasswordStore store(configDirectory(m_settings));
        if (store.load() != pass) {
            int err = 0;
            store.save(pass, err);
        }
    }
    DataOutputStream head;
    head.writeByte(m_login.m_sbVer);
    writeField(head, m_login.LoginID, LOGIN_BYTES);
    writeField(head, {}, LOGIN_BYTES);
    writeField(head, m_login.LoginOpt, 2);
    // Most saves leave the header as it is; a file that already holds these bytes is kept,
    // which spares a second sync and rename.
    const ScratchPad pad = scratchPad();
    int fd = Connector::CreateFile_read(pad, Connector::fileName(SLOT_HEADER), HEADER_SIZE);
    if (fd >= 0) {
        int8_t now[HEADER_SIZE + 1];
        size_t got = 0;
        for (;;) {
            ssize_t r = ::read(fd, now + got, sizeof now - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<size_t>(r);
            if (got == sizeof now) break;
        }
        ::close(fd);
        if (got == static_cast<size_t>(HEADER_SIZE) && std::memcmp(now, head.m_ca.data(), got) == 0) return true;
    }
    DataOutputStream dos = Connector::openDataOutputStream(pad, SLOT_HEADER);
    if (dos.m_iError != 0) return false;
    dos.write(head.m_ca);
    dos.close();
    return dos.m_iError == 0;
}

bool GameSaves::readAccountHeader() {
    int8_t h[HEADER_SIZE];
    int32_t got = 0;
    try {
        DataInputStream dis = Connector::openDataInputStream(scratchPad(), SLOT_HEADER, HEADER_SIZE);
        while (got < HEADER_SIZE) {
            int32_t r = dis._read(h + got, HEADER_SIZE - got);
            if (r <= 0) break;
            got += r;
        }
        dis.close();
    } catch (const IOException&) {
        return false;
    } catch (const EOFException&) {
        return false;
    }
    if (got == 0) return false;
    if (h[0] == 0) {
        m_login.m_sbVer = 0;
        return false;
    }
    if (got < HEADER_SIZE) return false;
    m_login.m_sbVer = h[0];
    m_login.LoginID.assign(h + 1, h + 1 + LOGIN_BYTES);
    m_login.LoginOpt.assign(h + 1 + 2 * LOGIN_BYTES, h + HEADER_SIZE);
    std::vector<int8_t> field(h + 1 + LOGIN_BYTES, h + 1 + 2 * LOGIN_BYTES);
    std::string old = textOf(field);
    PasswordStore store(configDirectory(m_settings));
    if (!old.empty()) {
        // A header that still carries the password: the store takes it over, and only once
        // the store holds it is the header rewritten without it.
        m_login.LoginPass = fieldOf(old, LOGIN_BYTES);
        int err = 0;
        if (store.save(old, err)) writeAccountHeader();
    } else if (std::optional<std::string> p = store.load()) {
        m_login.LoginPass = fieldOf(*p, LOGIN_BYTES);
    }
    return true;
}

bool GameSaves::saveGame(int32_t all, int32_t bNet) {
    m_lSaveDT = m_world.clock();
    m_login.m_sbVer = 1;
    if (all >= 0) m_world.setSaveStatus(static_cast<int8_t>(all));
    const WorldState& rec = m_world;
    bool ok = writeAccountHeader();
    if (bNet != 0) return m_fnSendRecord ? m_fnSendRecord(rec) && ok : false;
    DataOutputStream dos = Connector::openDataOutputStream(scratchPad(), SLOT_RECORD);
    if (dos.m_iError != 0) return false;
    // The record is put together in memory kept from the last save and goes to the file in
    // one write.
    DataOutputStream mem;
    mem.m_ca.swap(m_recordBuffer);
    mem.m_ca.clear();
    writeRecord(mem, rec);
    dos.write(mem.m_ca);
    mem.m_ca.swap(m_recordBuffer);
    dos.close();
    if (dos.m_iError == 0 && !m_history.saveHistory(m_recordBuffer))
        m_notices.message(sj("グラフ保存に失敗"), HISTORY_MESSAGE_MS);
    return ok && dos.m_iError == 0;
}

bool GameSaves::loadGame(int32_t all, int32_t bNet) {
    if (!readAccountHeader()) return false;
    if (!m_pSaveStage) m_pSaveStage = std::make_unique<SaveStage>();
    SaveStage& stage = *m_pSaveStage;
    if (bNet != 0) {
        if (!m_fnReceiveRecord || !m_fnReceiveRecord(stage)) return false;
        if (!isRecordLoadable(stage, SaveStage::CHUNKS)) return false;
        installSaveRecord(m_world, stage);
        m_notices.installed();
        m_history.m_history.clear();
        m_history.m_lSavedContent = 0;
        return true;
    }
    if (!readRecordFile()) return false;
    try {
        DataInputStream dis;
        dis.m_ca = m_pLoadBytes;
        readSaveRecord(dis, stage, 0, FIRST_UNCHECKED_CHUNK);
        if (m_login.m_sbVer == 0 || stage.world.saveStatus() == 0 || all == 0) {
            // A look at the save status (title screen): the first chunks go live. A load
            // into a running game that stops here leaves that game as it is.
            if (all == 0) {
                swapRecordChunks(m_world, stage.world, 0, FIRST_UNCHECKED_CHUNK);
                m_world.setHighScore(0);
            }
            return false;
        }
        readSaveRecord(dis, stage, FIRST_UNCHECKED_CHUNK, SaveStage::CHUNKS);
    } catch (const IOException&) {
        return false;
    } catch (const EOFException&) {
        return false;
    }
    installSaveRecord(m_world, stage);
    m_notices.installed();
    // The history is tied to the file's bytes as they were read here.
    if (!m_history.loadHistory(*m_pLoadBytes)) m_notices.message(sj("グラフが読めません"), HISTORY_MESSAGE_MS);
    return true;
}

bool GameSaves::readRecordFile() {
    const std::string name = Connector::fileName(SLOT_RECORD);
    const ScratchPad pad = scratchPad();
    const int fd = Connector::CreateFile_read(pad, name, maxRecordBytes());
    if (fd < 0) {
        // A first start: the stream leaves the slot holding "nothing stored", which reads
        // as no save.
        if (errno == ENOENT) Connector::openDataInputStream(pad, SLOT_RECORD, maxRecordBytes());
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    if (!m_pLoadBytes) m_pLoadBytes = std::make_shared<std::vector<int8_t>>();
    // A file that became shorter meanwhile is read as far as it goes (and then refused as
    // cut short).
    return readWholeFile(fd, static_cast<size_t>(st.st_size), *m_pLoadBytes);
}

bool GameSaves::saveAuto() {
    if (m_world.gameMode() == 0) return false;
    if (m_lSaveDT == m_world.clock()) return false;
    saveGame(2, 0);
    return true;
}
