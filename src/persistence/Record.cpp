// The save record: the table of its 47 chunks, and writing, reading, checking the shape of and
// installing a record by that table.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "persistence/SaveRecord.h"
#include "world/Station.h"
#include "world/Train.h"
#include "world/WorldState.h"

namespace {

// The longest chunk name the reader steps over while looking for its 0x00.
constexpr int NAME_BUFFER = 4096;

// A row's array, given once as a generic lambda that serves the world for writing and for
// reading alike.
template <typename F>
using Element = typename std::remove_reference_t<decltype(std::declval<F>()(std::declval<WorldState&>()))>::value_type;

// Only the lambda's type is used: F{} makes a fresh one on each call, so writable<F> is a plain
// function whose address fits in the constant table. This works only while the lambdas in the
// table capture nothing.
template <typename F>
std::vector<Element<F>>& writable(WorldState& v) {
    return F{}(v);
}
// The same lambda called with a const world: its auto& parameter becomes const, so every accessor
// named in the table needs a const form as well.
template <typename F>
const std::vector<Element<F>>& readable(const WorldState& v) {
    return F{}(v);
}

// The element size decides which pair of accessors is filled in; the other pairs stay null. Code
// further down tells a row's element type by which pointer is set, so a row must never have two
// pairs.
template <typename F>
constexpr RecordRow row(RecordChunk chunk, const char* name, F /*array*/, RecordShape shape, size_t count,
                        RecordChunk table, size_t most) {
    using T = Element<F>;
    RecordRow r{chunk,   name,    shape,   count,   table,   most,    nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    if constexpr (sizeof(T) == 1) {
        r.bytes = &writable<F>;
        r.readBytes = &readable<F>;
    }
    if constexpr (sizeof(T) == 2) {
        r.shorts = &writable<F>;
        r.readShorts = &readable<F>;
    }
    if constexpr (sizeof(T) == 4) {
        r.ints = &writable<F>;
        r.readInts = &readable<F>;
    }
    if constexpr (sizeof(T) == 8) {
        r.longs = &writable<F>;
        r.readLongs = &readable<F>;
    }
    return r;
}
// The table argument is only a filler here, as the functions below look at it for PerSlot rows
// alone. The most a fixed row can hold is its exact count.
template <typename F>
constexpr RecordRow fixed(RecordChunk chunk, const char* name, F a, size_t count) {
    return row(chunk, name, a, RecordShape::Fixed, count, SBA, count);
}
// Here count means elements per slot. The limit is left at 0 because it follows from the table
// row, which must therefore be a Free row with a limit of its own.
template <typename F>
constexpr RecordRow perSlot(RecordChunk chunk, const char* name, F a, RecordChunk table, size_t perSlot) {
    return row(chunk, name, a, RecordShape::PerSlot, perSlot, table, 0);
}
// The length of such an array is not prescribed. Where other rows name it as their table, its
// length is the slot count they have to match.
template <typename F>
constexpr RecordRow freeLength(RecordChunk chunk, const char* name, F a, size_t most) {
    return row(chunk, name, a, RecordShape::Free, 0, SBA, most);
}

constexpr size_t CELLS = WorldState::MAP_CELLS;
constexpr size_t GROUPS = Train::GROUPS;
constexpr size_t STOP_CODES = 72;  // a route point's stop code for each hour of three days
// Table limits: the junction capacity, the stations, the purchase's slot limit, the track
// slots, one route point per cell.
constexpr size_t MAX_JUNCTIONS = 128;
constexpr size_t MAX_STATIONS = Station::MAX_STATIONS;
constexpr size_t MAX_TRAIN_SLOTS = 1000;
constexpr size_t MAX_RAILS = Rail::MAX_SLOTS;
constexpr size_t MAX_ROUTE_POINTS = CELLS;

}  // namespace

// clang-format off
constexpr std::array<RecordRow, RECORD_CHUNKS> RECORD_ROWS = {{
    fixed(SBA, "m_sba.bin", [](auto& v) -> auto& { return v.recordVectors().m_sba; }, 12),
    fixed(SWA, "m_swa.bin", [](auto& v) -> auto& { return v.recordVectors().m_swa; }, 5),
    fixed(SDWA, "m_sdwa.bin", [](auto& v) -> auto& { return v.recordVectors().m_sdwa; }, 15),
    fixed(LA, "m_la.bin", [](auto& v) -> auto& { return v.recordVectors().m_la; }, 5),
    fixed(MAP_TYP, "m_sbaMapTyp.bin", [](auto& v) -> auto& { return v.recordVectors().m_sbaMapTyp; }, CELLS),
    fixed(MAP_PRM, "m_sbaMapPrm.bin", [](auto& v) -> auto& { return v.recordVectors().m_sbaMapPrm; }, CELLS),
    fixed(MAP_PR2, "m_sbaMapPr2.bin", [](auto& v) -> auto& { return v.recordVectors().m_sbaMapPr2; }, CELLS),
    fixed(MAP_VAL, "m_sbaMapVal.bin", [](auto& v) -> auto& { return v.recordVectors().m_sbaMapVal; }, CELLS),
    perSlot(BUNKI_DIA, "Bunki-m_sbaDia.bin", [](auto& v) -> auto& { return v.junctions.recordVectors().m_sbaDia; }, BUNKI_Y, 9),
    freeLength(BUNKI_Y, "Bunki-m_y.bin", [](auto& v) -> auto& { return v.junctions.recordVectors().m_y; }, MAX_JUNCTIONS),
    perSlot(BUNKI_X, "Bunki-m_x.bin", [](auto& v) -> auto& { return v.junctions.recordVectors().m_x; }, BUNKI_Y, 1),
    fixed(RND_MAP, "RndMap.bin", [](auto& v) -> auto& { return v.recordVectors().RndMap; }, CELLS),
    freeLength(ST_Y, "Station::m_Y.bin", [](auto& v) -> auto& { return v.stations.recordVectors().m_Y; }, MAX_STATIONS),
    perSlot(ST_X, "Station::m_X.bin", [](auto& v) -> auto& { return v.stations.recordVectors().m_X; }, ST_Y, 1),
    perSlot(ST_PDH, "Station::m_PDH.bin", [](auto& v) -> auto& { return v.stations.recordVectors().m_PDH; }, ST_Y, 1),
    perSlot(ST_PDO, "Station::m_PDO.bin", [](auto& v) -> auto& { return v.stations.recordVectors().m_PDO; }, ST_Y, 1),
    perSlot(ST_PLM, "Station::m_PLM.bin", [](auto& v) -> auto& { return v.stations.recordVectors().m_PLM; }, ST_Y, 1),
    perSlot(ST_PTM, "Station::m_PTM.bin", [](auto& v) -> auto& { return v.stations.recordVectors().m_PTM; }, ST_Y, 1),
    // The boarding stations may be short; they are extended when installed.
    freeLength(TR_SS, "Train-m_aSS.bin", [](auto& v) -> auto& { return v.stations.recordVectors().m_aSS; }, GROUPS * MAX_TRAIN_SLOTS),
    freeLength(TR_N, "Train-m_n.bin", [](auto& v) -> auto& { return v.trains.m_n; }, MAX_TRAIN_SLOTS),
    perSlot(TR_RN, "Train-m_aRN.bin", [](auto& v) -> auto& { return v.trains.m_aRN; }, TR_N, 2),
    perSlot(TR_RP, "Train-m_aRP.bin", [](auto& v) -> auto& { return v.trains.m_aRP; }, TR_N, 2),
    perSlot(TR_NF, "Train-m_NF.bin", [](auto& v) -> auto& { return v.trains.m_NF; }, TR_N, 1),
    perSlot(TR_NP, "Train-m_NP.bin", [](auto& v) -> auto& { return v.trains.m_NP; }, TR_N, 1),
    perSlot(TR_PAH, "Train-m_aPaH.bin", [](auto& v) -> auto& { return v.trains.m_aPaH; }, TR_N, GROUPS),
    perSlot(TR_PAO, "Train-m_aPaO.bin", [](auto& v) -> auto& { return v.trains.m_aPaO; }, TR_N, GROUPS),
    perSlot(TR_SP, "Train-m_SP.bin", [](auto& v) -> auto& { return v.trains.m_SP; }, TR_N, 1),
    perSlot(TR_TYP, "Train-m_Typ.bin", [](auto& v) -> auto& { return v.trains.m_Typ; }, TR_N, 1),
    perSlot(TR_CLR, "Train-m_Clr.bin", [](auto& v) -> auto& { return v.trains.m_Clr; }, TR_N, 1),
    perSlot(TR_INCOME_D, "Train-m_IncomeD.bin", [](auto& v) -> auto& { return v.trains.m_IncomeD; }, TR_N, 1),
    perSlot(TR_INCOME_M, "Train-m_IncomeM.bin", [](auto& v) -> auto& { return v.trains.m_IncomeM; }, TR_N, 1),
    perSlot(TR_INCOME_Y, "Train-m_IncomeY.bin", [](auto& v) -> auto& { return v.trains.m_IncomeY; }, TR_N, 1),
    perSlot(TR_MY, "Train-m_aMY.bin", [](auto& v) -> auto& { return v.trains.aMY(); }, TR_N, 2),
    perSlot(TR_MX, "Train-m_aMX.bin", [](auto& v) -> auto& { return v.trains.aMX(); }, TR_N, 2),
    perSlot(TR_RY, "Train-m_aRY.bin", [](auto& v) -> auto& { return v.trains.aRY(); }, TR_N, 2),
    perSlot(TR_RX, "Train-m_aRX.bin", [](auto& v) -> auto& { return v.trains.aRX(); }, TR_N, 2),
    fixed(BUY_CLR, "BuyTrainClr.bin", [](auto& v) -> auto& { return v.recordVectors().BuyTrainClr; }, 28),
    freeLength(RAIL_FY, "Rail-m_iFY.bin", [](auto& v) -> auto& { return v.rails.recordVectors().m_iFY; }, MAX_RAILS),
    perSlot(RAIL_FX, "Rail-m_iFX.bin", [](auto& v) -> auto& { return v.rails.recordVectors().m_iFX; }, RAIL_FY, 1),
    perSlot(RAIL_TY, "Rail-m_iTY.bin", [](auto& v) -> auto& { return v.rails.recordVectors().m_iTY; }, RAIL_FY, 1),
    perSlot(RAIL_TX, "Rail-m_iTX.bin", [](auto& v) -> auto& { return v.rails.recordVectors().m_iTX; }, RAIL_FY, 1),
    freeLength(FORM_STATION, "Form-m_station.bin", [](auto& v) -> auto& { return v.forms.recordVectors().m_station; }, MAX_ROUTE_POINTS),
    perSlot(FORM_RAIL, "Form-m_rail.bin", [](auto& v) -> auto& { return v.forms.recordVectors().m_rail; }, FORM_STATION, 1),
    perSlot(FORM_RP, "Form-m_rp.bin", [](auto& v) -> auto& { return v.forms.recordVectors().m_rp; }, FORM_STATION, 1),
    perSlot(FORM_DD, "Form::m_DD.bin", [](auto& v) -> auto& { return v.forms.recordVectors().m_DD; }, FORM_STATION, STOP_CODES),
    perSlot(FORM_MY, "Form::m_my.bin", [](auto& v) -> auto& { return v.forms.recordVectors().m_my; }, FORM_STATION, 1),
    perSlot(FORM_MX, "Form::m_mx.bin", [](auto& v) -> auto& { return v.forms.recordVectors().m_mx; }, FORM_STATION, 1),
}};
// clang-format on

namespace {

// The table is walked by position: every row must sit at the place its chunk names.
constexpr bool rowsInChunkOrder() {
    for (size_t i = 0; i < RECORD_CHUNKS; ++i)
        if (RECORD_ROWS[i].chunk != i) return false;
    return true;
}
// RECORD_ROWS is indexed by RecordChunk to find a row's table, and the from and to of partial
// reads are positions in it. A misplaced row would silently pair arrays with the wrong table, so
// the build stops instead.
static_assert(rowsInChunkOrder(), "a row of RECORD_ROWS is not at the place of its RecordChunk");

// Not constexpr: with the sanitizers on, GCC does not take a test of a function pointer
// as a constant expression.
int64_t elementBytes(const RecordRow& r) {
    // Exactly one pair of accessors is set in a row, so the first one found gives the size, and a
    // row with none of these three holds 8-byte elements.
    if (r.bytes) return 1;
    if (r.shorts) return 2;
    if (r.ints) return 4;
    return 8;
}
// The most elements a row can hold within the limits.
int64_t mostElements(const RecordRow& r) {
    switch (r.shape) {
    case RecordShape::Fixed: return static_cast<int64_t>(r.count);
    // The junction table allows 128 slots and m_sbaDia has 9 elements for each, which makes 1152
    // elements at most.
    case RecordShape::PerSlot: return static_cast<int64_t>(RECORD_ROWS[r.table].most * r.count);
    case RecordShape::Free: break;
    }
    return static_cast<int64_t>(r.most);
}
// An upper bound, not the size of a real record, since each name is counted both as written and at
// the reader's limit. For "Train-m_n.bin" that is 13 + 1 + 4 + 4096 = 4114 bytes before its
// elements.
int64_t recordBytesAtMost() {
    int64_t n = 0;
    for (const RecordRow& r : RECORD_ROWS) {
        // The name as written, its 0x00 and the length; a name may be as long as the reader takes.
        n += static_cast<int64_t>(std::char_traits<char>::length(r.name)) + 1 + 4 + NAME_BUFFER;
        n += mostElements(r) * elementBytes(r);
    }
    return n;
}
}  // namespace

int64_t maxRecordBytes() { return recordBytesAtMost(); }

namespace {

template <typename T>
void writeElements(DataOutputStream& dos, const std::vector<T>& a) {
    const int64_t n = static_cast<int64_t>(a.size());
    if constexpr (sizeof(T) == 1) dos.writeBytes(a.data(), n);
    if constexpr (sizeof(T) == 2) dos.writeShorts(a.data(), n);
    if constexpr (sizeof(T) == 4) dos.writeInts(a.data(), n);
    if constexpr (sizeof(T) == 8) dos.writeLongs(a.data(), n);
}

// Reads exactly as many elements as the array already has, so the caller must size it first; an
// empty array reads nothing.
template <typename T>
void readElements(DataInputStream& dis, std::vector<T>& a) {
    const int64_t n = static_cast<int64_t>(a.size());
    if constexpr (sizeof(T) == 1) dis.readBytes(a.data(), n);
    if constexpr (sizeof(T) == 2) dis.readShorts(a.data(), n);
    if constexpr (sizeof(T) == 4) dis.readInts(a.data(), n);
    if constexpr (sizeof(T) == 8) dis.readLongs(a.data(), n);
}

// The 0x00 is the only mark of where the name ends, so a name must not contain one itself: the
// reader would take the bytes after it for the length.
void writeName(DataOutputStream& dos, const J_String& s) {
    const std::string& b = s.bytes();
    dos.writeBytes(reinterpret_cast<const int8_t*>(b.data()), static_cast<int64_t>(b.size()));
    dos.writeByte(0);
}

template <typename T>
void writeChunkOf(DataOutputStream& dos, const J_String& name, const std::vector<T>& a) {
    writeName(dos, name);
    // The length is in bytes, not elements: five 2-byte elements are written as 10. The reader
    // divides by the element size again.
    dos.writeInt(static_cast<int32_t>(a.size() * sizeof(T)));
    writeElements(dos, a);
}

// The length prefix decides the array's size, so it is checked before anything is allocated:
// a damaged record must fail here, not make the game allocate or read garbage.
template <typename T>
int32_t readChunkOf(DataInputStream& dis, std::vector<T>& a) {
    const int32_t n = skipChunkName(dis);
    const int32_t len = dis.readInt();
    // Three ways a length can be wrong: negative, not a whole number of elements (7 bytes of
    // 4-byte elements leave 3 over), or more than the stream still holds. A length of 0 is
    // accepted and gives an empty array.
    if (len < 0 || len % static_cast<int32_t>(sizeof(T)) != 0 || len > dis.remaining()) throw IOException();
    const size_t count = static_cast<size_t>(len) / sizeof(T);
    // An array that already has the right size is not cleared first, because readElements
    // overwrites every element of it.
    if (count != a.size()) a.assign(count, 0);
    readElements(dis, a);
    // The bytes the chunk took up: name, its 0x00, the length field and the data. loadRecordNet
    // adds these up to find where the next chunk starts.
    return n + 1 + 4 + len;
}

}  // namespace

void writeChunk(DataOutputStream& dos, const J_String& name, const std::vector<int8_t>& a) {
    writeChunkOf(dos, name, a);
}
void writeChunk(DataOutputStream& dos, const J_String& name, const std::vector<int16_t>& a) {
    writeChunkOf(dos, name, a);
}
void writeChunk(DataOutputStream& dos, const J_String& name, const std::vector<int32_t>& a) {
    writeChunkOf(dos, name, a);
}
void writeChunk(DataOutputStream& dos, const J_String& name, const std::vector<int64_t>& a) {
    writeChunkOf(dos, name, a);
}
void writeChunk(DataOutputStream& dos, const RecordRow& row, const WorldState& v) {
    row.visit(v, [&](const auto& a) { writeChunkOf(dos, row.name, a); });
}

int32_t readChunk(DataInputStream& dis, std::vector<int8_t>& a) { return readChunkOf(dis, a); }
int32_t readChunk(DataInputStream& dis, std::vector<int16_t>& a) { return readChunkOf(dis, a); }
int32_t readChunk(DataInputStream& dis, std::vector<int32_t>& a) { return readChunkOf(dis, a); }
int32_t readChunk(DataInputStream& dis, std::vector<int64_t>& a) { return readChunkOf(dis, a); }
// The row hands over its array with the real element type, which picks the matching readChunkOf.
// The array takes the length found in the stream, not the one the row prescribes;
// isRecordShapeValid compares the two afterwards.
int32_t readChunk(DataInputStream& dis, const RecordRow& row, WorldState& v) {
    return row.visit(v, [&](auto& a) { return readChunkOf(dis, a); });
}

// The name is skipped and never compared, so a chunk is known by its position alone. Renaming a
// row leaves existing records readable, while moving, adding or removing one does not. The limit
// ends the loop when no 0x00 turns up.
int32_t skipChunkName(DataInputStream& dis) {
    int32_t n = 0;
    while (n < NAME_BUFFER) {
        if (dis.readByte() == 0) break;
        ++n;
    }
    return n;
}

void writeRecord(DataOutputStream& dos, const WorldState& v) {
    if (!dos.m_h && !dos.m_bNowhere) {
        // A memory stream grows once, to the record's size.
        size_t total = 0;
        // The 5 is the name's 0x00 plus the 4-byte length. The sum only reserves room and does not
        // affect what is written.
        for (const RecordRow& r : RECORD_ROWS) total += std::strlen(r.name) + 5 + static_cast<size_t>(r.byteSize(v));
        dos.m_ca.reserve(dos.m_ca.size() + total);
    }
    for (const RecordRow& r : RECORD_ROWS) writeChunk(dos, r, v);
}

// The range is half open and cut to the table. The stream must already stand at the start of chunk
// from, as nothing is skipped to get there. An exception partway leaves the earlier chunks
// replaced, which is why records are read into a stage and not into the running world.
void readRecordChunks(DataInputStream& dis, WorldState& v, int from, int to) {
    for (int i = std::max(from, 0); i < std::min(to, static_cast<int>(RECORD_CHUNKS)); ++i)
        readChunk(dis, RECORD_ROWS[static_cast<size_t>(i)], v);
}

// Swapping vectors exchanges their buffers without copying elements, so even the map arrays cost
// next to nothing. Only the one accessor a row has does any work.
void swapRecordChunks(WorldState& a, WorldState& b, int from, int to) {
    for (int i = std::max(from, 0); i < std::min(to, static_cast<int>(RECORD_CHUNKS)); ++i) {
        const RecordRow& r = RECORD_ROWS[static_cast<size_t>(i)];
        if (r.bytes) r.bytes(a).swap(r.bytes(b));
        if (r.shorts) r.shorts(a).swap(r.shorts(b));
        if (r.ints) r.ints(a).swap(r.ints(b));
        if (r.longs) r.longs(a).swap(r.longs(b));
    }
}

// Compares lengths only, never contents. chunks is clamped, so 0 or less checks nothing and
// returns true, and a partial record is tested on its fixed rows alone.
bool isRecordShapeValid(const WorldState& v, int chunks) {
    const size_t n = static_cast<size_t>(std::clamp(chunks, 0, static_cast<int>(RECORD_CHUNKS)));
    for (size_t i = 0; i < n; ++i) {
        const RecordRow& r = RECORD_ROWS[i];
        if (r.shape == RecordShape::Fixed && r.length(v) != r.count) return false;
    }
    // A table's arrays agree on its slot count only once the whole record is there.
    if (n < RECORD_CHUNKS) return true;
    // With 3 entries in m_n, m_aRN must have 3 * 2 = 6 elements; with none, every array that
    // depends on it must be empty too.
    for (const RecordRow& r : RECORD_ROWS)
        if (r.shape == RecordShape::PerSlot && r.length(v) != RECORD_ROWS[r.table].length(v) * r.count) return false;
    return true;
}

std::vector<int8_t> writeSaveRecord(const WorldState& v) {
    DataOutputStream dos;
    writeRecord(dos, v);
    // m_ca is a member, not a local variable, so without the move the whole record would be copied
    // on return.
    return std::move(dos.m_ca);
}

// The check at the end is given the count n and not from, so when reading starts later than chunk
// 0 the stage must already hold the chunks before it. A failure throws with the stage partly
// filled, but the running world has not been touched.
void readSaveRecord(DataInputStream& dis, SaveStage& stage, int from, int to) {
    const int n = std::min(to, SaveStage::CHUNKS);
    readRecordChunks(dis, stage.world, from, n);
    if (!isRecordLoadable(stage, n)) throw IOException();
}

void installSaveRecord(WorldState& world, SaveStage& stage) {
    // Nothing is checked here, so the stage must have passed its checks beforehand. Afterwards it
    // holds the arrays the world had before.
    swapRecordChunks(world, stage.world, 0, SaveStage::CHUNKS);
    // Has to follow the swap, because it works on the arrays just installed: m_aSS is a Free row,
    // and its length need not match the number of trains.
    world.fitPassengerStations();
    // Only the player's own pause survives a load. Other bits, such as PAUSED_BY_MENU, belong to
    // the moment of saving and would hold the loaded game for a menu that is not open.
    world.setPauseBits(static_cast<int8_t>(world.pauseBits() & WorldState::PAUSED_BY_PLAYER));
}
