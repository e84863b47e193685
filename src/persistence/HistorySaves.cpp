// The month history of the running game: recorded at the month rollover, saved and loaded
// beside the save record.
#include "persistence/GameHistory.h"
#include "persistence/SaveRecord.h"
#include "support/Paths.h"
#include "support/Settings.h"
#include "world/Station.h"
#include "world/WorldState.h"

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
        both += world.stations.pTM(s);
        if (world.stations.y(s) != -1)
            e.stations.push_back({world.stations.y(s), world.stations.x(s), world.stations.pTM(s)});
    }
    e.passengers = both / 2;
    return e;
}

void GameHistory::recordMonth() { m_history.add(monthEntryOf(m_world)); }

uint64_t GameHistory::contentDigest() {
    const int8_t stops = m_world.pauseBits(), rows = m_world.fundPanel();
    m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() & ~WorldState::PAUSED_BY_MENU));
    m_world.setFundPanel(static_cast<int8_t>(m_world.fundPanel() & ~4));
    // The arrays the record holds, chunk by chunk, each digest seeded with the one before:
    // the same content gives the same digest as writing the record would, without putting
    // the record together. It is kept in memory only, so the bytes are taken as they lie.
    const WorldState& content = m_world;
    uint64_t h = 0;
    for (const RecordRow& r : RECORD_ROWS)
        h = r.visit(content, [h](const auto& a) { return xxh64(a.data(), a.size() * sizeof(a[0]), h); });
    m_world.setPauseBits(stops);
    m_world.setFundPanel(rows);
    // Never 0, which stands for "not saved".
    return h | 1;
}

bool GameHistory::saveHistory(const std::vector<int8_t>& record) {
    m_lSavedContent = contentDigest();
    // Nothing to keep yet; a file left by an earlier game belongs to another record and is
    // not shown with this one.
    if (m_history.empty()) return true;
    int err = 0;
    return writeHistoryFile(dataDirectory(m_settings), m_history, record, err);
}

bool GameHistory::loadHistory(RecordBytes record) {
    m_history.clear();
    m_lSavedContent = contentDigest();
    return readHistoryFile(dataDirectory(m_settings), record, m_world.clock(), m_history) != HistoryRead::Damaged;
}
