// The timetable strip: 72 slots of 20 minutes under hour marks, the codes of a junction or a
// route point in colour, the timetable cursor or the marked range, and the times read out.
#include <vector>

#include "construction/TrainCommands.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "presentation/TrainPanels.h"
#include "presentation/ViewState.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/WorldState.h"

namespace {

// Colours of the codes 0 to 4; 5 to 7 draw no cell.
constexpr int32_t kDiaColor[5] = {0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFF9900, 0x00FF00};

}  // namespace

// The world, session, view and windows are held by reference and must outlive this object; the
// frame's font and its size are copied.
TrainPanels::TrainPanels(const WorldState& world, const Session& session, ViewState& view, const DiaFrame& frame)
    : m_world(world), m_session(session), m_view(view), m_frame(frame) {}

const WkWnd2& TrainPanels::table() const { return m_frame.windows.table(); }
const WindowSlots& TrainPanels::wnd() const { return m_frame.windows.slots(); }

int32_t TrainPanels::getDiaX0() const { return table().getX(wnd().m_iWndDiaM) + 3 * m_view.m_iDiaSizeX; }

int32_t TrainPanels::getDiaY0() const {
    return table().getY(wnd().m_iWndDiaM) + m_frame.fontSize + 2 * m_view.m_iDiaSizeY;
}

// The window is drawn in the small font, then the frame's font is put back for whatever is drawn
// next.
void TrainPanels::putDiaMain() const {
    if (!m_frame.windows.isWnd(wnd().m_iWndDiaM)) return;
    m_view.m_wkg.setFont(m_view.m_fontS.get());
    table().put(wnd().m_iWndDiaM, m_view.m_wkg);
    m_view.m_wkg.setFont(m_frame.font);
    putDiaGraduation();
}

void TrainPanels::putDiaGraduation() const {
    if (!m_frame.windows.isWnd(wnd().m_iWndDiaM)) return;
    const int32_t dx = m_view.m_iDiaSizeX, dy = m_view.m_iDiaSizeY, x0 = getDiaX0(), y0 = getDiaY0();
    m_view.m_wkg.setColor(0xFFFFFF);
    m_view.m_wkg.drawLine(x0, y0, x0 + 72 * dx, y0);
    m_view.m_wkg.drawLine(x0, y0 + 5 * dy, x0 + 72 * dx, y0 + 5 * dy);
    // Three slots make an hour, so 25 lines bound the 24 hours. Every fourth hour gets a second
    // line beside the first, which makes it two pixels wide.
    for (int32_t k = 0; k <= 24; ++k) {
        const int32_t x = x0 + k * 3 * dx;
        m_view.m_wkg.drawLine(x, y0, x, y0 + 5 * dy);
        if (k % 4 == 0) m_view.m_wkg.drawLine(x + 1, y0, x + 1, y0 + 5 * dy);
    }
}

// Draws 72 values from index start as coloured cells, then the cursor or range over them, and the
// time window last. Nothing is drawn unless both the strip and the time window exist.
void TrainPanels::putDiaData(const std::vector<int8_t>& values, int32_t start) const {
    if (!m_frame.windows.isWnd(wnd().m_iWndDiaM) || !m_frame.windows.isWnd(wnd().m_iWndDiaTime)) return;
    const int32_t dx = m_view.m_iDiaSizeX, dy = m_view.m_iDiaSizeY, x0 = getDiaX0(), y0 = getDiaY0();
    for (int32_t i = 0; i < 72; ++i) {
        const size_t at = static_cast<size_t>(start + i);
        // Stops at the end of the data, leaving the remaining slots empty. A negative index
        // becomes a huge one in the cast and stops here too.
        if (at >= values.size()) break;
        const int32_t v = values[at];
        // The low three bits are the code. Bit 3 matters for codes 0 and 1 alone, where it adds a
        // black line at the cell's right edge.
        const int32_t code = v & 7;
        if (code > 4) continue;
        const int32_t x = x0 + i * dx;
        m_view.m_wkg.setColor(kDiaColor[code]);
        m_view.m_wkg.fillRect(x, y0, dx, 3 * dy);
        if (code <= 1 && (v & 8) != 0) {
            m_view.m_wkg.setColor(0x000000);
            m_view.m_wkg.drawLine(x + dx - 1, y0 + 1, x + dx - 1, y0 + 3 * dy - 3);
        }
    }
    const int32_t p = m_session.trainCursors().diaPos(), q = m_session.trainCursors().diaPF();
    m_view.m_wkg.setColor(0x000000);
    // Without a range start (-1), the cursor is an outline around one slot; otherwise the slots
    // from q to p are filled, both ends included.
    if (q == -1) {
        m_view.m_wkg.drawRect(x0 + p * dx + 1, y0 + 1, dx - 2, 3 * dy - 2);
    } else {
        // A range may run past midnight. With q 70 and p 2, e becomes 74: the first fill covers
        // the three slots 0 to 2, then e is cut to 71 and the second covers 70 and 71.
        int32_t e = p < q ? p + 72 : p;
        if (e >= 72) {
            m_view.m_wkg.fillRect(x0 + 1, y0 + 1, dx * (e - 71) - 2, 3 * dy - 2);
            e = 71;
        }
        m_view.m_wkg.fillRect(x0 + q * dx + 1, y0 + 1, dx * (e - q + 1) - 2, 3 * dy - 2);
    }
    // With the times the frame flow read out (fillDiaTime).
    table().put(wnd().m_iWndDiaTime, m_view.m_wkg);
}

void TrainPanels::putPointDia() const {
    putDiaMain();
    const int32_t n = TrainEstimate(m_world).searchPointIndex();
    // A junction's record is 9 bytes, one bit for each of the 72 slots. They are unpacked into a
    // list of their own, so the start is 0.
    if (n >= 0) putDiaData(toASBFromABit(m_world.junctions.recordVectors().m_sbaDia, n * 9, 9), 0);
    if (m_session.pointCmd()) table().put(wnd().m_iWndPointCmd, m_view.m_wkg);
}

void TrainPanels::putFormDia() const {
    putDiaMain();
    const int32_t n = TrainEstimate(m_world).searchFormIndex();
    // A route point stores a whole byte per slot, so its values are read in place from n * 72.
    // With no point found, the strip keeps only its graduation.
    if (n >= 0) putDiaData(m_world.forms.recordVectors().m_DD, n * 72);
    if (m_session.formCmd()) {
        table().put(wnd().m_iWndFormCmd, m_view.m_wkg);
        table().put(wnd().m_iWndStationState, m_view.m_wkg);
    }
}
