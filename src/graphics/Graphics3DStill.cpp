#include "graphics/Graphics3DStill.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include <GL/gl.h>

#include "graphics/GLContext.h"
#include "graphics/Graphics3D.h"

void StillRecipe::clear() {
    m_calls.clear();
    m_contents.clear();
}

void StillRecipe::add(const Primitive& p, const Transform* t, int layer) {
    Call c{&p, layer, t ? 1 : 0, {}};
    if (t) {
        const float v[10] = {t->m_fRotateX, t->m_fRotateY, t->m_fRotateZ,    t->m_fRotateA,    t->m_fScaleX,
                             t->m_fScaleY,  t->m_fScaleZ,  t->m_fTranslateX, t->m_fTranslateY, t->m_fTranslateZ};
        std::memcpy(c.t, v, sizeof v);
    }
    m_calls.push_back(c);
}

const Primitive& StillRecipe::call(size_t i, Transform& t, bool& moved, int& layer) const {
    const Call& c = m_calls[i];
    moved = c.moved != 0;
    layer = c.layer;
    if (moved) {
        t.rotate(c.t[0], c.t[1], c.t[2], c.t[3]);
        t.scale(c.t[4], c.t[5], c.t[6]);
        t.translate(c.t[7], c.t[8], c.t[9]);
    }
    return *c.p;
}

void StillRecipe::keepContents() {
    m_contents.clear();
    // Distinct objects found through a small table by address: one that slips through twice
    // is only compared twice.
    std::array<const Primitive*, 1024> seen{};
    for (const Call& c : m_calls) {
        const size_t slot = (reinterpret_cast<uintptr_t>(c.p) >> 4) % seen.size();
        if (seen[slot] == c.p) continue;
        seen[slot] = c.p;
        m_contents.push_back(
            {c.p, c.p->m_iPrimitiveType, c.p->m_iColorMode, c.p->m_iCnt, c.p->m_vertex, c.p->m_color, c.p->m_normal});
    }
}

bool StillRecipe::sameAs(const StillRecipe& now) const {
    // Bit for bit: a transform that compares equal but differs in its bits (a signed zero) is
    // only made anew.
    if (m_calls.size() != now.m_calls.size() ||
        std::memcmp(m_calls.data(), now.m_calls.data(), m_calls.size() * sizeof(Call)) != 0)
        return false;
    for (const Content& c : m_contents) {
        const Primitive& p = *c.p;
        if (p.m_iPrimitiveType != c.type || p.m_iColorMode != c.colourMode || p.m_iCnt != c.count ||
            p.m_vertex != c.vertex || p.m_color != c.colour || p.m_normal != c.normal)
            return false;
    }
    return true;
}

bool Graphics3D::StillView::operator==(const StillView& o) const {
    return std::equal(std::begin(view), std::end(view), std::begin(o.view)) && w == o.w && h == o.h &&
           cullArea == o.cullArea && layer == o.layer && layers == o.layers && share == o.share &&
           context == o.context && depthBits == o.depthBits;
}

Graphics3D::StillView Graphics3D::stillView() const {
    StillView v{};
    std::memcpy(v.view, m_dView, sizeof v.view);
    v.w = m_dViewW;
    v.h = m_dViewH;
    v.cullArea = m_dCullArea;
    v.share = m_bShareModels;
    v.context = GLContext::current();
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    v.depthBits = bits;
    return v;
}

void Graphics3D::beginStill() {
    if (!m_bBatch || m_bStill || m_bStillSettled || !m_pos.empty() || !m_runKind.empty()) return;
    m_bStill = true;
    m_recipe->clear();
    m_stillView.layer = m_iLayer;
    m_stillView.layers = m_iLayers;
}

void Graphics3D::endStill() {
    if (m_bStill) settleStill();
}

void Graphics3D::settleStill() {
    m_bStill = false;
    m_bStillSettled = true;
    m_bStillReused = false;
    m_stillEndLayer = m_iLayer;
    m_stillEndLayers = m_iLayers;
    const bool view = haveView();
    if (view) {
        const int layer = m_stillView.layer, layers = m_stillView.layers;
        m_stillView = stillView();
        m_stillView.layer = layer;
        m_stillView.layers = layers;
    }
    if (view && m_bKept && m_bKeepStill && m_keptView == m_stillView && m_keptRecipe->sameAs(*m_recipe)) {
        // The batch is empty so far: the kept faces become its first.
        m_pos.swap(m_keptPos);
        m_col.swap(m_keptCol);
        m_nrm.swap(m_keptNrm);
        m_win.swap(m_keptWin);
        m_runKind.swap(m_keptRunKind);
        m_runStart.swap(m_keptRunStart);
        m_runLayer.swap(m_keptRunLayer);
        m_solids.swap(m_keptSolids);
        m_bWin = m_bKeptWin;
        std::swap(m_recipe, m_keptRecipe);  // the one whose contents were kept
        m_bStillReused = true;
        // A part that has stayed the same for a while is worth looking for what of it shows:
        // the look costs about a frame, which a part that changes again soon would not repay.
        m_iStillLeftOut = m_iKeptLeftOut;
        ++m_iStillFrames;
        m_bStillExact = m_bKeptExact || (m_iStillFrames >= FRAMES_BEFORE_WINNERS && keepWinners());
    } else {
        m_bStillExact = false;
        m_iStillFrames = 1;
        m_iStillLeftOut = 0;
        Transform t;
        bool moved = false;
        int layer = 0;
        for (size_t i = 0; i < m_recipe->size(); ++i) {
            const Primitive& p = m_recipe->call(i, t, moved, layer);
            m_iLayer = layer;
            collect(p, moved ? &t : nullptr);
        }
        m_iLayer = m_stillEndLayer;
        m_iLayers = m_stillEndLayers;
        if (view && m_bKeepStill) m_recipe->keepContents();
    }
    m_bKept = false;
    m_stillVerts = view && m_bWin ? m_pos.size() / 3 : SIZE_MAX;
    m_exactVerts = m_bStillExact ? m_pos.size() / 3 : 0;
    m_stillRuns = m_runKind.size();
    m_stillSolids = m_solids.size();
    m_bStillWin = m_bWin;
    if (!m_runKind.empty()) {
        m_stillLastKind = m_runKind.back();
        m_stillLastLayer = m_runLayer.back();
    }
}

void Graphics3D::keepStill() {
    if (!m_bStillSettled) return;
    m_bStillSettled = false;
    // Kept only as collected: not when the view could not be read, nor when hidden triangles
    // were taken out of it (they were hidden by what came after it too).
    if (!m_bKeepStill || m_stillVerts == SIZE_MAX || m_firstHidden < m_stillVerts) return;
    m_keptPos.swap(m_pos);
    m_keptCol.swap(m_col);
    m_keptNrm.swap(m_nrm);
    m_keptWin.swap(m_win);
    m_keptRunKind.swap(m_runKind);
    m_keptRunStart.swap(m_runStart);
    m_keptRunLayer.swap(m_runLayer);
    m_keptSolids.swap(m_solids);
    m_keptPos.resize(3 * m_stillVerts);
    m_keptCol.resize(3 * m_stillVerts);
    m_keptNrm.resize(3 * m_stillVerts);
    m_keptWin.resize(m_stillVerts);
    m_keptRunKind.resize(m_stillRuns);
    m_keptRunStart.resize(m_stillRuns);
    m_keptRunLayer.resize(m_stillRuns);
    m_keptSolids.resize(m_stillSolids);
    // What came after may have taken over the part's last run when it was empty.
    if (m_stillRuns > 0) {
        m_keptRunKind.back() = m_stillLastKind;
        m_keptRunLayer.back() = m_stillLastLayer;
    }
    m_bKeptWin = m_bStillWin;
    m_bKeptExact = m_bStillExact;
    m_iKeptLeftOut = m_iStillLeftOut;
    std::swap(m_keptRecipe, m_recipe);
    m_keptView = m_stillView;
    m_bKept = true;
}
