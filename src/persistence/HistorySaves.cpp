// The month history of the running game: recorded at the month rollover, saved and loaded
// beside the save record.
#include "persistence/GameHistory.h"
#include "persistence/SaveRecord.h"
#include "support/Connector.h"
#include "support/Paths.h"
#include "support/Settings.h"
#include "world/Station.h"
#include "world/WorldState.h"

namespace {

const J_String SLOT_RECORD = "scratchpad:///0;pos=256";
// Far above any record the tables allow; only guards against reading a device or a huge file.
constexpr size_t MAX_RECORD_BYTES = size_t{64} << 20;

}  // namespace

MonthEntry monthEntryOf(const WorldState& world) {
    MonthEntry e;
    e.clock = world.clock();
    e.funds = world.funds();
    e.assets = world.assets();
    e.sales = world.previousSales(WorldState::MONTH);
    e.expenses = world.previousExpenses(WorldState::MONTH);
    // A trip counts at the station it starts from and at the one it ends at; a slot freed
    // during the month still holds its count until the rollover.
    int64_t both = 0;
    for (int32_t i = 0; i < world.stations.size(); ++i) {
        const size_t s = static_cast<size_t>(i);
        both += world.stations.m_PTM[s];
        if (world.stations.m_Y[s] != -1)
            e.stations.push_back({world.stations.m_Y[s], world.stations.m_X[s], world.stations.m_PTM[s]});
    }
    e.passengers = both / 2;
    return e;
}

void GameHistory::recordMonth() { m_history.add(monthEntryOf(m_world)); }

uint64_t GameHistory::contentDigest() {
    const int8_t stops = m_world.pauseBits(), rows = m_world.fundPanel();
    m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() & ~WorldState::PAUSED_BY_MENU));
    m_world.setFundPanel(static_cast<int8_t>(m_world.fundPanel() & ~4));
    DataOutputStream mem;
    writeRecord(mem, m_world);
    m_world.setPauseBits(stops);
    m_world.setFundPanel(rows);
    // Never 0, which stands for "not saved".
    return digestOf(mem.m_ca.data(), mem.m_ca.size()) | 1;
}

bool GameHistory::saveHistory(const std::vector<int8_t>& record) {
    const uint64_t digest = digestOf(record.data(), record.size());
    // Without a menu's or a question's hold the bytes just written are the content itself.
    m_lSavedContent = (m_world.pauseBits() & WorldState::PAUSED_BY_MENU) == 0 && (m_world.fundPanel() & 4) == 0 ? digest | 1 : contentDigest();
    // Nothing to keep yet; a file left by an earlier game belongs to another record and is
    // not shown with this one.
    if (m_history.empty()) return true;
    int err = 0;
    return writeHistoryFile(dataDirectory(m_settings), m_history, digest, err);
}

bool GameHistory::loadHistory() {
    m_history.clear();
    m_lSavedContent = contentDigest();
    uint64_t digest = 0;
    if (!digestOfFile(dataDirectory(m_settings) + "/" + Connector::fileName(SLOT_RECORD), MAX_RECORD_BYTES, digest))
        return true;
    return readHistoryFile(dataDirectory(m_settings), digest, m_world.clock(), m_history) != HistoryRead::Damaged;
}
