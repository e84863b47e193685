// The save record: 47 named chunks over the live state arrays, written and read in order.
#include <algorithm>
#include <cstring>

#include "world/Bunki.h"
#include "world/Form.h"
#include "world/MainCanvas.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace {

constexpr int NAME_BUFFER = 4096;

template <typename T>
MTP entry(const char* name, std::vector<T>& a) {
    MTP m;
    if constexpr (sizeof(T) == 1) m.sb = &a;
    if constexpr (sizeof(T) == 2) m.sw = &a;
    if constexpr (sizeof(T) == 4) m.sdw = &a;
    if constexpr (sizeof(T) == 8) m.sqw = &a;
    m.m_sName = name;
    return m;
}

template <typename T>
void writeElements(DataOutputStream& dos, const std::vector<T>& a) {
    const int64_t n = static_cast<int64_t>(a.size());
    if constexpr (sizeof(T) == 1) dos.writeBytes(a.data(), n);
    if constexpr (sizeof(T) == 2) dos.writeShorts(a.data(), n);
    if constexpr (sizeof(T) == 4) dos.writeInts(a.data(), n);
    if constexpr (sizeof(T) == 8) dos.writeLongs(a.data(), n);
}

template <typename T>
void readElements(DataInputStream& dis, std::vector<T>& a) {
    const int64_t n = static_cast<int64_t>(a.size());
    if constexpr (sizeof(T) == 1) dis.readBytes(a.data(), n);
    if constexpr (sizeof(T) == 2) dis.readShorts(a.data(), n);
    if constexpr (sizeof(T) == 4) dis.readInts(a.data(), n);
    if constexpr (sizeof(T) == 8) dis.readLongs(a.data(), n);
}

template <typename T>
void writeAry(DataOutputStream& dos, const std::vector<T>& a) {
    dos.writeInt(static_cast<int32_t>(a.size() * sizeof(T)));
    writeElements(dos, a);
}

// The length prefix decides the array's size, so it is checked before anything is allocated:
// a damaged record must fail here, not make the game allocate or read garbage.
template <typename T>
std::vector<T>& readAry(DataInputStream& dis, std::vector<T>& a) {
    const int32_t len = dis.readInt();
    if (len < 0 || len % static_cast<int32_t>(sizeof(T)) != 0 || len > dis.remaining()) throw IOException();
    const size_t count = static_cast<size_t>(len) / sizeof(T);
    if (count != a.size()) a.assign(count, 0);
    readElements(dis, a);
    return a;
}

size_t lengthOf(const MTP& m) {
    if (m.sb) return m.sb->size();
    if (m.sw) return m.sw->size();
    if (m.sdw) return m.sdw->size();
    if (m.sqw) return m.sqw->size();
    return 0;
}

}  // namespace

int32_t MTP::size() const {
    if (sb) return static_cast<int32_t>(sb->size());
    if (sw) return static_cast<int32_t>(sw->size() * 2);
    if (sdw) return static_cast<int32_t>(sdw->size() * 4);
    if (sqw) return static_cast<int32_t>(sqw->size() * 8);
    return -1;
}

SaveStage::SaveStage(const std::vector<MTP>& live) {
    ary.resize(live.size());
    for (size_t i = 0; i < live.size() && i < static_cast<size_t>(CHUNKS); ++i) {
        ary[i].m_sName = live[i].m_sName;
        if (live[i].sb) ary[i].sb = &m_sb[i];
        if (live[i].sw) ary[i].sw = &m_sw[i];
        if (live[i].sdw) ary[i].sdw = &m_sdw[i];
        if (live[i].sqw) ary[i].sqw = &m_sqw[i];
    }
}

std::vector<MTP> MainCanvas::getSaveAry() {
    const WorldState::RecordVectors v = m_world.recordVectors();
    return {
        entry("m_sba.bin", v.m_sba),
        entry("m_swa.bin", v.m_swa),
        entry("m_sdwa.bin", v.m_sdwa),
        entry("m_la.bin", v.m_la),
        entry("m_sbaMapTyp.bin", v.m_sbaMapTyp),
        entry("m_sbaMapPrm.bin", v.m_sbaMapPrm),
        entry("m_sbaMapPr2.bin", v.m_sbaMapPr2),
        entry("m_sbaMapVal.bin", v.m_sbaMapVal),
        entry("Bunki-m_sbaDia.bin", m_world.junctions.m_sbaDia),
        entry("Bunki-m_y.bin", m_world.junctions.m_y),
        entry("Bunki-m_x.bin", m_world.junctions.m_x),
        entry("RndMap.bin", v.RndMap),
        entry("Station::m_Y.bin", m_world.stations.m_Y),
        entry("Station::m_X.bin", m_world.stations.m_X),
        entry("Station::m_PDH.bin", m_world.stations.m_PDH),
        entry("Station::m_PDO.bin", m_world.stations.m_PDO),
        entry("Station::m_PLM.bin", m_world.stations.m_PLM),
        entry("Station::m_PTM.bin", m_world.stations.m_PTM),
        entry("Train-m_aSS.bin", m_world.stations.m_aSS),
        entry("Train-m_n.bin", m_world.trains.m_n),
        entry("Train-m_aRN.bin", m_world.trains.m_aRN),
        entry("Train-m_aRP.bin", m_world.trains.m_aRP),
        entry("Train-m_NF.bin", m_world.trains.m_NF),
        entry("Train-m_NP.bin", m_world.trains.m_NP),
        entry("Train-m_aPaH.bin", m_world.trains.m_aPaH),
        entry("Train-m_aPaO.bin", m_world.trains.m_aPaO),
        entry("Train-m_SP.bin", m_world.trains.m_SP),
        entry("Train-m_Typ.bin", m_world.trains.m_Typ),
        entry("Train-m_Clr.bin", m_world.trains.m_Clr),
        entry("Train-m_IncomeD.bin", m_world.trains.m_IncomeD),
        entry("Train-m_IncomeM.bin", m_world.trains.m_IncomeM),
        entry("Train-m_IncomeY.bin", m_world.trains.m_IncomeY),
        entry("Train-m_aMY.bin", m_world.trains.m_aMY),
        entry("Train-m_aMX.bin", m_world.trains.m_aMX),
        entry("Train-m_aRY.bin", m_world.trains.m_aRY),
        entry("Train-m_aRX.bin", m_world.trains.m_aRX),
        entry("BuyTrainClr.bin", v.BuyTrainClr),
        entry("Rail-m_iFY.bin", m_world.rails.m_iFY),
        entry("Rail-m_iFX.bin", m_world.rails.m_iFX),
        entry("Rail-m_iTY.bin", m_world.rails.m_iTY),
        entry("Rail-m_iTX.bin", m_world.rails.m_iTX),
        entry("Form-m_station.bin", m_world.forms.m_station),
        entry("Form-m_rail.bin", m_world.forms.m_rail),
        entry("Form-m_rp.bin", m_world.forms.m_rp),
        entry("Form::m_DD.bin", m_world.forms.m_DD),
        entry("Form::m_my.bin", m_world.forms.m_my),
        entry("Form::m_mx.bin", m_world.forms.m_mx),
    };
}

void MainCanvas::setSaveAry(std::vector<MTP>& ary) {
    std::vector<MTP> live = getSaveAry();
    const size_t n = std::min(ary.size(), live.size());
    for (size_t i = 0; i < n; ++i) {
        if (ary[i].sb && live[i].sb && ary[i].sb != live[i].sb) live[i].sb->swap(*ary[i].sb);
        if (ary[i].sw && live[i].sw && ary[i].sw != live[i].sw) live[i].sw->swap(*ary[i].sw);
        if (ary[i].sdw && live[i].sdw && ary[i].sdw != live[i].sdw) live[i].sdw->swap(*ary[i].sdw);
        if (ary[i].sqw && live[i].sqw && ary[i].sqw != live[i].sqw) live[i].sqw->swap(*ary[i].sqw);
    }
}

bool MainCanvas::isSaveAryShapeValid(const std::vector<MTP>& ary, int chunks) {
    if (static_cast<int>(ary.size()) < chunks) return false;
    // Element counts that never change, by chunk: the state vectors, the map layers, RndMap
    // and the purchase colours.
    static constexpr struct {
        int chunk;
        size_t count;
    } FIXED[] = {{0, 12}, {1, 5}, {2, 15}, {3, 5}, {4, MAP_CELLS}, {5, MAP_CELLS}, {6, MAP_CELLS},
                 {7, MAP_CELLS}, {11, MAP_CELLS}, {36, 28}};
    for (const auto& f : FIXED)
        if (f.chunk < chunks && lengthOf(ary[static_cast<size_t>(f.chunk)]) != f.count) return false;
    if (chunks < SaveStage::CHUNKS) return true;
    // Every table's arrays per slot, against the slot count of the table's first array.
    static constexpr struct {
        int first;
        int chunk;
        size_t perSlot;
    } TABLES[] = {
        {9, 8, 9},   {9, 10, 1},                                                   // Bunki
        {12, 13, 1}, {12, 14, 1}, {12, 15, 1}, {12, 16, 1}, {12, 17, 1},           // Station
        {19, 20, 2}, {19, 21, 2}, {19, 22, 1}, {19, 23, 1}, {19, 24, 16}, {19, 25, 16},
        {19, 26, 1}, {19, 27, 1}, {19, 28, 1}, {19, 29, 1}, {19, 30, 1}, {19, 31, 1},
        {19, 32, 2}, {19, 33, 2}, {19, 34, 2}, {19, 35, 2},                        // Train
        {37, 38, 1}, {37, 39, 1}, {37, 40, 1},                                     // Rail
        {41, 42, 1}, {41, 43, 1}, {41, 44, 72}, {41, 45, 1}, {41, 46, 1},          // Form
    };
    for (const auto& t : TABLES)
        if (lengthOf(ary[static_cast<size_t>(t.chunk)]) != lengthOf(ary[static_cast<size_t>(t.first)]) * t.perSlot)
            return false;
    // Chunk 18 (boarding stations) may be short; it is extended when installed.
    return true;
}

void MainCanvas::writeDOS(DataOutputStream& dos, const J_String& s) {
    const std::string& b = s.bytes();
    dos.writeBytes(reinterpret_cast<const int8_t*>(b.data()), static_cast<int64_t>(b.size()));
    dos.writeByte(0);
}

void MainCanvas::writeDOS(DataOutputStream& dos, const std::vector<int8_t>& a) { writeElements(dos, a); }
void MainCanvas::writeDOS(DataOutputStream& dos, const std::vector<int16_t>& a) { writeElements(dos, a); }
void MainCanvas::writeDOS(DataOutputStream& dos, const std::vector<int32_t>& a) { writeElements(dos, a); }
void MainCanvas::writeDOS(DataOutputStream& dos, const std::vector<int64_t>& a) { writeElements(dos, a); }
void MainCanvas::writeDOSAry(DataOutputStream& dos, const std::vector<int8_t>& a) { writeAry(dos, a); }
void MainCanvas::writeDOSAry(DataOutputStream& dos, const std::vector<int16_t>& a) { writeAry(dos, a); }
void MainCanvas::writeDOSAry(DataOutputStream& dos, const std::vector<int32_t>& a) { writeAry(dos, a); }
void MainCanvas::writeDOSAry(DataOutputStream& dos, const std::vector<int64_t>& a) { writeAry(dos, a); }

int32_t MainCanvas::readDIS(DataInputStream& dis) {
    int32_t n = 0;
    while (n < NAME_BUFFER) {
        if (dis.readByte() == 0) break;
        ++n;
    }
    return n;
}

void MainCanvas::readDIS(DataInputStream& dis, std::vector<int8_t>& a) { readElements(dis, a); }
void MainCanvas::readDIS(DataInputStream& dis, std::vector<int16_t>& a) { readElements(dis, a); }
void MainCanvas::readDIS(DataInputStream& dis, std::vector<int32_t>& a) { readElements(dis, a); }
void MainCanvas::readDIS(DataInputStream& dis, std::vector<int64_t>& a) { readElements(dis, a); }
std::vector<int8_t>& MainCanvas::readDISAry(DataInputStream& dis, std::vector<int8_t>& a) { return readAry(dis, a); }
std::vector<int16_t>& MainCanvas::readDISAry(DataInputStream& dis, std::vector<int16_t>& a) { return readAry(dis, a); }
std::vector<int32_t>& MainCanvas::readDISAry(DataInputStream& dis, std::vector<int32_t>& a) { return readAry(dis, a); }
std::vector<int64_t>& MainCanvas::readDISAry(DataInputStream& dis, std::vector<int64_t>& a) { return readAry(dis, a); }

void MainCanvas::SPWrite(DataOutputStream& dos, const MTP& mtp) {
    writeDOS(dos, mtp.m_sName);
    if (mtp.sb) writeDOSAry(dos, *mtp.sb);
    if (mtp.sw) writeDOSAry(dos, *mtp.sw);
    if (mtp.sdw) writeDOSAry(dos, *mtp.sdw);
    if (mtp.sqw) writeDOSAry(dos, *mtp.sqw);
}

int32_t MainCanvas::SPRead(DataInputStream& dis, MTP& mtp) {
    int32_t n = readDIS(dis);
    if (mtp.sb) readDISAry(dis, *mtp.sb);
    else if (mtp.sw) readDISAry(dis, *mtp.sw);
    else if (mtp.sdw) readDISAry(dis, *mtp.sdw);
    else if (mtp.sqw) readDISAry(dis, *mtp.sqw);
    return n + 1 + 4 + mtp.size();
}

void MainCanvas::writeSaveRecord(DataOutputStream& dos) { writeSaveRecord(dos, getSaveAry()); }

void MainCanvas::writeSaveRecord(DataOutputStream& dos, const std::vector<MTP>& ary) {
    if (!dos.m_h && !dos.m_bNowhere) {
        // A memory stream grows once, to the record's size.
        size_t total = 0;
        for (const MTP& m : ary) total += static_cast<size_t>(m.m_sName.byteLength()) + 5 + static_cast<size_t>(m.size());
        dos.m_ca.reserve(dos.m_ca.size() + total);
    }
    for (const MTP& m : ary) SPWrite(dos, m);
}

std::vector<int8_t> MainCanvas::writeSaveRecord() {
    DataOutputStream dos;
    writeSaveRecord(dos, getSaveAry());
    return std::move(dos.m_ca);
}

void MainCanvas::readSaveRecord(DataInputStream& dis, SaveStage& stage, int from, int to) {
    const int n = std::min(to, static_cast<int>(stage.ary.size()));
    for (int i = from; i < n; ++i) SPRead(dis, stage.ary[static_cast<size_t>(i)]);
    if (!isSaveAryLoadable(stage.ary, n)) throw IOException();
}

void MainCanvas::installSaveRecord(SaveStage& stage) {
    setSaveAry(stage.ary);
    m_world.fitPassengerStations();
    markGround3DStale();
    m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() & WorldState::PAUSED_BY_PLAYER));
}
