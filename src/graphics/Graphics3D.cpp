#include "graphics/Graphics3D.h"

#include <GL/gl.h>

#include "graphics/GLContext.h"
#include "graphics/Graphics3DStill.h"

#include <algorithm>
#include <cmath>
#include <thread>

void Vector3D::cross(const Vector3D& v) {
    const float x = m_y * v.m_z - m_z * v.m_y;
    const float y = m_z * v.m_x - m_x * v.m_z;
    const float z = m_x * v.m_y - m_y * v.m_x;
    m_x = x;
    m_y = y;
    m_z = z;
}

Primitive::Primitive(int32_t type, int32_t param, int32_t n) {
    m_iType = TYPE_PRIMITIVE;
    m_iPrimitiveType = type;
    m_iColorMode = param & (COLOR_PER_PRIMITIVE | COLOR_PER_FACE);
    if (n < 0) n = 0;
    m_iCnt = n;
    m_color.assign(static_cast<size_t>(n), 0);
    m_vertex.assign(static_cast<size_t>(n) * static_cast<size_t>(type) * 3, 0);
    if (type != PRIMITIVE_LINES && (param & NORMAL_PER_FACE) != 0)
        m_normal.assign(static_cast<size_t>(n) * 3, 0);
}

void Primitive::normalize(std::vector<int32_t>& a, int index) {
    const int64_t x = a[static_cast<size_t>(index)];
    const int64_t y = a[static_cast<size_t>(index) + 1];
    const int64_t z = a[static_cast<size_t>(index) + 2];
    const float sum = static_cast<float>(x * x + y * y + z * z);
    const float f = std::sqrt(16777216.0f / sum);
    a[static_cast<size_t>(index)] = static_cast<int32_t>(static_cast<float>(x) * f);
    a[static_cast<size_t>(index) + 1] = static_cast<int32_t>(static_cast<float>(y) * f);
    a[static_cast<size_t>(index) + 2] = static_cast<int32_t>(static_cast<float>(z) * f);
}

namespace {

void normalise3(float v[3]) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l == 0) return;
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
}

void cross3(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

std::array<float, 16> Transform::lookAtMatrix(const Vector3D& position, const Vector3D& look, const Vector3D& up) {
    float f[3] = {look.m_x - position.m_x, look.m_y - position.m_y, look.m_z - position.m_z};
    float u[3] = {up.m_x, up.m_y, up.m_z};
    normalise3(f);
    float s[3];
    cross3(f, u, s);
    normalise3(s);
    float v[3];
    cross3(s, f, v);
    // Rows side, up and -forward, then the eye moved to the origin.
    std::array<float, 16> m{};
    for (int i = 0; i < 3; ++i) {
        m[static_cast<size_t>(i * 4 + 0)] = s[i];
        m[static_cast<size_t>(i * 4 + 1)] = v[i];
        m[static_cast<size_t>(i * 4 + 2)] = -f[i];
    }
    m[15] = 1;
    const float e[3] = {position.m_x, position.m_y, position.m_z};
    for (int r = 0; r < 3; ++r)
        m[static_cast<size_t>(12 + r)] = -(m[static_cast<size_t>(r)] * e[0] + m[static_cast<size_t>(4 + r)] * e[1] +
                                           m[static_cast<size_t>(8 + r)] * e[2]);
    return m;
}

void Transform::lookAt(const Vector3D& position, const Vector3D& look, const Vector3D& up) {
    const std::array<float, 16> m = lookAtMatrix(position, look, up);
    glMultMatrixf(m.data());
}

Graphics3D::Graphics3D() : m_recipe(std::make_unique<StillRecipe>()), m_keptRecipe(std::make_unique<StillRecipe>()) {
    setFixedState();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

Graphics3D::~Graphics3D() = default;

void Graphics3D::setFixedState() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glEnable(GL_LIGHT0);
    m_context = GLContext::current();
}

void Graphics3D::setParallelView(int width, int height) {
    flushBatch();
    // A context made after this renderer has none of its fixed state yet.
    if (m_context != GLContext::current()) setFixedState();
    m_iSX = width;
    m_iSY = height;
    // The 2D surface switches these off for its own primitives.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-(width / 2), width / 2, -(height / 2), height / 2, 0, 32767);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Graphics3D::addLight(const Light& light, const Transform*) {
    // Faces collected before this light are drawn under the lights they were given with.
    flushBatch();
    if (light.m_iMode == Light::AMBIENT) {
        m_bLightAMBIENT = 1;
        m_fLightAMBIENT = light.m_fIntensity / 2;
    } else if (light.m_iMode == Light::DIRECTIONAL) {
        m_bLightDIRECTIONAL = 1;
        m_fLightDIRECTIONAL = light.m_fIntensity / 2;
        m_vLightDIRECTIONAL = light.m_v;
        const GLfloat pos[4] = {-light.m_v.m_x, -light.m_v.m_y, -light.m_v.m_z, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, pos);
    }
}

void Graphics3D::flushBuffer() {
    flushBatch();
    // What is drawn after the 3D frame is drawn over its buffers.
    m_bCleared = false;
    m_bBatch = false;
    m_bLightAMBIENT = 0;
    m_bLightDIRECTIONAL = 0;
}

void Graphics3D::renderObject3D(const Object3D* object, const Transform* transform) {
    if (!object) return;
    if (object->m_iType == Object3D::TYPE_PRIMITIVE) {
        renderObject3D_Primitive(*static_cast<const Primitive*>(object), transform);
    } else if (object->m_iType == Object3D::TYPE_GROUP) {
        const Group* g = static_cast<const Group*>(object);
        for (int i = 0; i < g->getNumElements(); ++i) renderObject3D(g->getElement(i), transform);
    }
}

void Graphics3D::renderObject3D_Primitive(const Primitive& p, const Transform* t) {
    if (m_bStill) {
        m_recipe->add(p, t, m_iLayer);
        return;
    }
    collect(p, t);
    if (!m_bBatch) flushBatch();
}

namespace {

// The matrix glRotatef builds: angle in degrees about the axis (x, y, z), row-major.
void rotation(float a, float x, float y, float z, float m[9]) {
    const float l = std::sqrt(x * x + y * y + z * z);
    if (a == 0 || l == 0) {
        const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(id, id + 9, m);
        return;
    }
    x /= l, y /= l, z /= l;
    const float r = a * 3.14159265358979323846f / 180.0f;
    const float s = std::sin(r), c = std::cos(r), k = 1 - c;
    const float q[9] = {x * x * k + c,     x * y * k - z * s, x * z * k + y * s,
                        y * x * k + z * s, y * y * k + c,     y * z * k - x * s,
                        x * z * k - y * s, y * z * k + x * s, z * z * k + c};
    std::copy(q, q + 9, m);
}

}  // namespace

void Graphics3D::beginUnderlay() {
    if (!m_bBatch) return;
    m_iLayer = ++m_iLayers;
}

void Graphics3D::startRun(Run r) {
    const size_t n = m_pos.size() / 3;
    if (!m_runKind.empty() && m_runKind.back() == r && m_runLayer.back() == m_iLayer) return;
    if (!m_runStart.empty() && m_runStart.back() == n) {
        m_runKind.back() = r;   // the previous run is empty
        m_runLayer.back() = m_iLayer;
        return;
    }
    m_runKind.push_back(r);
    m_runStart.push_back(n);
    m_runLayer.push_back(m_iLayer);
}

void Graphics3D::collect(const Primitive& p, const Transform* t) {
    const int n = p.m_iCnt;
    const int per = p.m_iPrimitiveType;
    if (n <= 0 || (per != Primitive::PRIMITIVE_LINES && per != Primitive::PRIMITIVE_TRIANGLES &&
                   per != Primitive::PRIMITIVE_QUADS) ||
        p.m_vertex.size() < static_cast<size_t>(n) * static_cast<size_t>(per) * 3 || p.m_color.size() < static_cast<size_t>(n))
        return;
    const bool lit = p.hasNormals() && per != Primitive::PRIMITIVE_LINES && p.m_normal.size() >= static_cast<size_t>(n) * 3;
    startRun(per == Primitive::PRIMITIVE_LINES ? Run::LINES : lit ? Run::LIT : Run::FLAT);

    // Vertices are scaled, turned, then moved; normals turned and divided by the scale, as
    // GL's inverse transpose does (no renormalising).
    float sx = 1, sy = 1, sz = 1, tx = 0, ty = 0, tz = 0;
    float r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool turned = false;
    if (t) {
        sx = t->m_fScaleX, sy = t->m_fScaleY, sz = t->m_fScaleZ;
        tx = t->m_fTranslateX, ty = t->m_fTranslateY, tz = t->m_fTranslateZ;
        rotation(t->m_fRotateA, t->m_fRotateX, t->m_fRotateY, t->m_fRotateZ, r);
        turned = t->m_fRotateA != 0;
    }
    const int32_t* v = p.m_vertex.data();
    const bool oneColour = p.m_iColorMode == Primitive::COLOR_PER_PRIMITIVE;
    // Quads become two triangles (0, 1, 2) and (0, 2, 3); a face is flat and one colour, so
    // the picture is the same.
    static const int QUAD[6] = {0, 1, 2, 0, 2, 3};
    static const int TRI[3] = {0, 1, 2};
    static const int LINE[2] = {0, 1};
    const int* order = per == Primitive::PRIMITIVE_QUADS ? QUAD : per == Primitive::PRIMITIVE_TRIANGLES ? TRI : LINE;
    const int count = per == Primitive::PRIMITIVE_QUADS ? 6 : per;
    // In a batch, faces that GL would throw away are left out here, which spares the
    // renderer's single-threaded vertex stage: triangles wound clockwise on the screen (back
    // faces) and faces wholly beyond one side of the view box. Only clear cases are dropped;
    // anything near the edge or nearly edge-on is left to GL.
    const bool cull = m_bBatch && haveView();
    if (!cull) m_bWin = false;
    // A copy only moved takes its view positions and winding from its model.
    const ModelView* shared =
        cull && m_bShareModels && t && !turned && sx == 1 && sy == 1 && sz == 1 ? modelView(p) : nullptr;
    double moved[3] = {0, 0, 0};
    if (shared)
        for (int rr = 0; rr < 3; ++rr) moved[rr] = m_dView[rr] * tx + m_dView[4 + rr] * ty + m_dView[8 + rr] * tz;
    const size_t firstVertex = m_pos.size() / 3;
    // Room for every face kept; what is left out is cut off at the end.
    const size_t most = firstVertex + static_cast<size_t>(n) * static_cast<size_t>(count);
    m_pos.resize(3 * most);
    m_col.resize(3 * most);
    m_nrm.resize(3 * most);
    if (cull) m_win.resize(most);
    float* pos = m_pos.data();
    float* col = m_col.data();
    float* nrm = m_nrm.data();
    HiddenFaces::Vertex* win = m_win.data();
    size_t out = firstVertex;
    for (int i = 0; i < n; ++i) {
        int keep = (1 << count) - 1;   // one bit per emitted vertex group below
        double e[4][3];
        if (shared) {
            keep = shared->keep[static_cast<size_t>(i)];
            if (keep == 0) continue;
            int inside = ~0;
            for (int k = 0; k < per; ++k) {
                const double* m = &shared->view[static_cast<size_t>((i * per + k) * 3)];
                e[k][0] = m[0] + moved[0];
                e[k][1] = m[1] + moved[1];
                e[k][2] = m[2] + moved[2];
                inside &= outcode(e[k]);
            }
            if (inside != 0) continue;
        }
        float w[4][3];
        for (int k = 0; k < per; ++k) {
            const int32_t* q = v + (i * per + k) * 3;
            const float px = static_cast<float>(q[0]) * sx, py = static_cast<float>(q[1]) * sy,
                        pz = static_cast<float>(q[2]) * sz;
            if (turned) {
                w[k][0] = r[0] * px + r[1] * py + r[2] * pz + tx;
                w[k][1] = r[3] * px + r[4] * py + r[5] * pz + ty;
                w[k][2] = r[6] * px + r[7] * py + r[8] * pz + tz;
            } else {
                w[k][0] = px + tx;
                w[k][1] = py + ty;
                w[k][2] = pz + tz;
            }
        }
        if (cull && !shared) {
            int inside = ~0;
            for (int k = 0; k < per; ++k) {
                toView(w[k], e[k]);
                inside &= outcode(e[k]);
            }
            if (inside != 0) continue;
            if (per != Primitive::PRIMITIVE_LINES) {
                keep = windingKeep(per, e);
                if (keep == 0) continue;
            }
        }
        const int32_t c = oneColour ? p.m_color[0] : p.m_color[static_cast<size_t>(i)];
        const float cr = static_cast<float>(c >> 16 & 0xFF) / 255.0f, cg = static_cast<float>(c >> 8 & 0xFF) / 255.0f,
                    cb = static_cast<float>(c & 0xFF) / 255.0f;
        float nx = 0, ny = 0, nz = 0;
        if (lit) {
            const int32_t* nv = p.m_normal.data() + 3 * i;
            const float ax = static_cast<float>(nv[0]) / 4096.0f / sx, ay = static_cast<float>(nv[1]) / 4096.0f / sy,
                        az = static_cast<float>(nv[2]) / 4096.0f / sz;
            nx = r[0] * ax + r[1] * ay + r[2] * az;
            ny = r[3] * ax + r[4] * ay + r[5] * az;
            nz = r[6] * ax + r[7] * ay + r[8] * az;
        }
        HiddenFaces::Vertex at[4];
        if (cull)
            for (int k = 0; k < per; ++k)
                at[k] = {static_cast<float>((e[k][0] + 1) * 0.5 * m_dViewW), static_cast<float>((e[k][1] + 1) * 0.5 * m_dViewH),
                         static_cast<float>(e[k][2])};
        for (int k = 0; k < count; ++k) {
            if ((keep >> k & 1) == 0) continue;
            const float* q = w[order[k]];
            float* pv = pos + 3 * out;
            float* cv = col + 3 * out;
            float* nv = nrm + 3 * out;
            pv[0] = q[0], pv[1] = q[1], pv[2] = q[2];
            cv[0] = cr, cv[1] = cg, cv[2] = cb;
            nv[0] = nx, nv[1] = ny, nv[2] = nz;
            if (cull) win[out] = at[order[k]];
            ++out;
        }
    }
    m_pos.resize(3 * out);
    m_col.resize(3 * out);
    m_nrm.resize(3 * out);
    if (cull) m_win.resize(out);
    // Only objects that may hide something are kept for the hidden-triangle search; nothing
    // lies behind an underlay (the sea).
    if (cull && m_iLayer == 0 && per != Primitive::PRIMITIVE_LINES && out > firstVertex && !(shared && shared->small) &&
        HiddenFaces::mayHide(&m_win[firstVertex], (out - firstVertex) / 3))
        m_solids.emplace_back(firstVertex, out);
}

int Graphics3D::windingKeep(int per, const double e[4][3]) const {
    if (per == Primitive::PRIMITIVE_LINES) return 0x3;
    // Each emitted triangle is culled on its own, as GL does.
    auto back = [&](int a, int b, int d) {
        const double area = (e[b][0] - e[a][0]) * (e[d][1] - e[a][1]) - (e[d][0] - e[a][0]) * (e[b][1] - e[a][1]);
        return area < -m_dCullArea;
    };
    const bool first = back(0, 1, 2);
    if (per == Primitive::PRIMITIVE_TRIANGLES) return first ? 0 : 0x7;
    const bool second = back(0, 2, 3);
    return (first ? 0 : 0x7) | (second ? 0 : 0x38);
}

const Graphics3D::ModelView* Graphics3D::modelView(const Primitive& p) {
    for (size_t i = 0; i < m_iModels; ++i) {
        const ModelView& m = m_models[i];
        // A model changed since (a train's colours are, its shape is not) is looked at anew.
        if (m.model == &p && m.vertex == p.m_vertex) return &m;
    }
    if (m_iModels == m_models.size()) m_models.emplace_back();
    ModelView& m = m_models[m_iModels++];
    m.model = &p;
    m.vertex = p.m_vertex;
    const int n = p.m_iCnt, per = p.m_iPrimitiveType;
    m.view.resize(static_cast<size_t>(n) * static_cast<size_t>(per) * 3);
    m.keep.resize(static_cast<size_t>(n));
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int i = 0; i < n; ++i) {
        double e[4][3];
        for (int k = 0; k < per; ++k) {
            const int32_t* q = &p.m_vertex[static_cast<size_t>((i * per + k) * 3)];
            const float w[3] = {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
            toView(w, e[k]);
            std::copy_n(e[k], 3, &m.view[static_cast<size_t>((i * per + k) * 3)]);
        }
        const int keep = windingKeep(per, e);
        m.keep[static_cast<size_t>(i)] = static_cast<uint8_t>(keep);
        if (keep == 0) continue;
        for (int k = 0; k < per; ++k) {
            x0 = std::min(x0, e[k][0]), x1 = std::max(x1, e[k][0]);
            y0 = std::min(y0, e[k][1]), y1 = std::max(y1, e[k][1]);
        }
    }
    // The faces a copy keeps span no more than these; a hundredth of a pixel spare for the
    // rounding of the copy's own window positions.
    const double least = HiddenFaces::LEAST_EXTENT - 0.01;
    m.small = per == Primitive::PRIMITIVE_LINES || (x1 - x0) * 0.5 * m_dViewW < least || (y1 - y0) * 0.5 * m_dViewH < least;
    return &m;
}

bool Graphics3D::haveView() {
    if (m_bView) return true;
    float pr[16], mv[16];
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    // Column-major product projection x model-view; both affine for a parallel view.
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += static_cast<double>(pr[k * 4 + rr]) * static_cast<double>(mv[c * 4 + k]);
            m_dView[c * 4 + rr] = sum;
        }
    if (m_dView[3] != 0 || m_dView[7] != 0 || m_dView[11] != 0 || m_dView[15] != 1) return false;
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    if (vp[2] <= 0 || vp[3] <= 0) return false;
    // Triangles of less than 4 square pixels are left to GL whatever their winding.
    m_dCullArea = 4.0 * 4.0 / (static_cast<double>(vp[2]) * static_cast<double>(vp[3]));
    m_dViewW = vp[2];
    m_dViewH = vp[3];
    m_bView = true;
    return true;
}

void Graphics3D::toView(const float w[3], double e[3]) const {
    for (int rr = 0; rr < 3; ++rr)
        e[rr] = m_dView[rr] * w[0] + m_dView[4 + rr] * w[1] + m_dView[8 + rr] * w[2] + m_dView[12 + rr];
}

int Graphics3D::outcode(const double e[3]) {
    constexpr double EDGE = 1.01;
    return (e[0] < -EDGE) | (e[0] > EDGE) << 1 | (e[1] < -EDGE) << 2 | (e[1] > EDGE) << 3 | (e[2] < -EDGE) << 4 |
           (e[2] > EDGE) << 5;
}

void Graphics3D::lightLevels() {
    const float a = m_bLightAMBIENT ? m_fLightAMBIENT / 4 : 0.0f;
    const float d = m_bLightDIRECTIONAL ? m_fLightDIRECTIONAL * 2 : 0.0f;
    const GLfloat amb[4] = {a, a, a, 1};
    const GLfloat dif[4] = {d, d, d, 0};
    const GLfloat spe[4] = {0, 0, 0, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, dif);
    glLightfv(GL_LIGHT0, GL_SPECULAR, spe);
}

namespace {

// Lanes for the hidden-triangle search: the renderer's threads wait meanwhile, so a few cores
// are free; one lane on a machine of two.
int laneCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 2 ? 1 : static_cast<int>(std::min(4u, cores - 1));
}

}  // namespace

void Graphics3D::moveVertices(size_t from, size_t n, size_t to) {
    if (from == to) return;
    std::copy_n(&m_pos[3 * from], 3 * n, &m_pos[3 * to]);
    std::copy_n(&m_col[3 * from], 3 * n, &m_col[3 * to]);
    std::copy_n(&m_nrm[3 * from], 3 * n, &m_nrm[3 * to]);
    std::copy_n(&m_win[from], n, &m_win[to]);
}

void Graphics3D::dropHidden() {
    const size_t total = m_pos.size() / 3;
    m_firstHidden = total;
    if (total == 0) return;
    m_iHidden = 0;
    if (!m_bDropHidden || !m_bWin || m_win.size() != total || m_solids.empty()) return;
    if (!m_lanePool) m_lanePool = std::make_unique<WorkLanes>(laneCount());
    const int lanes = m_lanePool->size();
    const int w = static_cast<int>(m_dViewW), h = static_cast<int>(m_dViewH);
    m_lanes.resize(static_cast<size_t>(lanes));
    m_lanePool->run([&](int k) {
        HiddenFaces& cells = m_lanes[static_cast<size_t>(k)];
        cells.reset(w, h);
        for (size_t i = static_cast<size_t>(k); i < m_solids.size(); i += static_cast<size_t>(lanes)) {
            const auto& s = m_solids[i];
            cells.addSolid(&m_win[s.first], &m_pos[3 * s.first], (s.second - s.first) / 3);
        }
    });
    HiddenFaces& cells = m_lanes[0];
    for (size_t k = 1; k < m_lanes.size(); ++k) cells.takeNearest(m_lanes[k]);
    // Nothing big enough to hide anything (a far view of small objects): no triangle to test.
    if (!cells.hidesAny()) return;

    m_tris.clear();
    for (size_t i = 0; i < m_runKind.size(); ++i) {
        if (m_runKind[i] == Run::LINES) continue;
        const size_t to = i + 1 < m_runKind.size() ? m_runStart[i + 1] : total;
        for (size_t v = m_runStart[i]; v + 3 <= to; v += 3) m_tris.push_back(v);
    }
    m_hide.assign(m_tris.size(), 0);
    // Blocks of triangles dealt out in turn: hidden ones cost more and come in clusters.
    constexpr size_t BLOCK = 32;
    m_lanePool->run([&](int k) {
        for (size_t b = static_cast<size_t>(k) * BLOCK; b < m_tris.size(); b += static_cast<size_t>(lanes) * BLOCK)
            for (size_t t = b; t < std::min(b + BLOCK, m_tris.size()); ++t) {
                const size_t v = m_tris[t];
                // A still part's triangles that each win a pixel of it are not looked at.
                m_hide[t] = v >= m_exactVerts && cells.isHidden(m_win[v], m_win[v + 1], m_win[v + 2]);
            }
    });

    // Keeps the drawn vertices in order, moving each run's start with them.
    size_t out = 0, t = 0;
    for (size_t i = 0; i < m_runKind.size(); ++i) {
        const size_t from = m_runStart[i], to = i + 1 < m_runKind.size() ? m_runStart[i + 1] : total;
        const size_t n = m_runKind[i] == Run::LINES ? 2 : 3;
        m_runStart[i] = out;
        for (size_t v = from; v + n <= to; v += n) {
            if (n == 3 && m_hide[t++]) {
                if (m_iHidden++ == 0) m_firstHidden = v;
                continue;
            }
            moveVertices(v, n, out);
            out += n;
        }
    }
    m_pos.resize(3 * out);
    m_col.resize(3 * out);
    m_nrm.resize(3 * out);
    m_win.resize(out);
}

void Graphics3D::drawRun(unsigned mode, size_t from, size_t to, size_t n) {
    // The renderer sends every stretch of a draw that holds a primitive it must clip (one
    // reaching out of the window) down a slower path, whose cost grows with the square of the
    // stretch's length: such primitives go in short draws, those wholly inside the window in
    // long ones. The same primitives in the same order, so the same picture.
    constexpr size_t SHORT = 192;
    const bool known = m_bWin && m_win.size() == m_pos.size() / 3;
    const float w = static_cast<float>(m_dViewW), h = static_cast<float>(m_dViewH);
    auto inside = [&](size_t v) {
        if (!known) return false;
        for (size_t k = v; k < v + n; ++k) {
            const HiddenFaces::Vertex& p = m_win[k];
            if (!(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h && p.z > -1 && p.z < 1)) return false;
        }
        return true;
    };
    for (size_t a = from; a < to;) {
        size_t b = a;
        if (inside(a)) {
            while (b < to && inside(b)) b += n;
        } else {
            do b += n;
            while (b < to && b - a < SHORT && !inside(b));
        }
        b = std::min(b, to);
        glDrawArrays(static_cast<GLenum>(mode), static_cast<GLint>(a), static_cast<GLsizei>(b - a));
        a = b;
    }
}

void Graphics3D::drawLayer(int layer, size_t total, bool lit) {
    for (size_t i = 0; i < m_runKind.size(); ++i) {
        if (m_runLayer[i] != layer) continue;
        const size_t from = m_runStart[i];
        const size_t to = i + 1 < m_runKind.size() ? m_runStart[i + 1] : total;
        if (to <= from) continue;
        const Run r = m_runKind[i];
        const bool light = lit && r == Run::LIT;
        if (light) {
            // The face colour is the material, ambient and diffuse, front and back.
            lightLevels();
            glEnable(GL_LIGHTING);
            glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            glEnable(GL_COLOR_MATERIAL);
            glEnableClientState(GL_NORMAL_ARRAY);
        }
        drawRun(r == Run::LINES ? GL_LINES : GL_TRIANGLES, from, to, r == Run::LINES ? 2 : 3);
        if (light) {
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisable(GL_COLOR_MATERIAL);
            glDisable(GL_LIGHTING);
        }
    }
}

bool Graphics3D::underlaysLast() const {
    GLint func = GL_LESS;
    if (m_iLayers > 0) glGetIntegerv(GL_DEPTH_FUNC, &func);
    return m_bUnderlayLast && func == GL_LESS;
}

void Graphics3D::drawRuns(size_t total, const float* colour, bool lit) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_pos.data());
    glColorPointer(3, GL_FLOAT, 0, colour);
    glNormalPointer(GL_FLOAT, 0, m_nrm.data());
    drawLayer(0, total, lit);
    if (m_iLayers > 0) {
        // An underlay drawn after what was given later wins where both are equally near,
        // as the earlier of the two does drawn in order under GL_LESS.
        glDepthFunc(GL_LEQUAL);
        for (int layer = m_iLayers; layer >= 1; --layer) drawLayer(layer, total, lit);
        glDepthFunc(GL_LESS);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void Graphics3D::flushBatch() {
    if (m_bStill) settleStill();
    dropHidden();
    const size_t total = m_pos.size() / 3;
    if (total > 0) {
        if (!underlaysLast()) {
            // In the order given: each layer's runs where they were collected (then not kept
            // for another batch, whose runs would be drawn in another order).
            std::fill(m_runLayer.begin(), m_runLayer.end(), 0);
            m_iLayers = 0;
            m_stillVerts = SIZE_MAX;
        }
        drawRuns(total, m_col.data(), true);
        m_bCleared = false;
    }
    keepStill();
    m_exactVerts = 0;
    m_bView = false;
    m_iModels = 0;
    m_bWin = true;
    m_win.clear();
    m_solids.clear();
    m_runKind.clear();
    m_runStart.clear();
    m_runLayer.clear();
    // Faces still to come of an underlay begun before are the next batch's first layer.
    m_iLayer = m_iLayers = m_iLayer > 0 ? 1 : 0;
    m_pos.clear();
    m_col.clear();
    m_nrm.clear();
}

void Graphics3D::m_glColor3f(int32_t v) {
    glColor3f(static_cast<float>(v >> 16 & 0xFF) / 255.0f, static_cast<float>(v >> 8 & 0xFF) / 255.0f,
              static_cast<float>(v & 0xFF) / 255.0f);
}

void Graphics3D::m_glMaterialfv(int32_t v) {
    const GLfloat c[4] = {static_cast<float>(v >> 16 & 0xFF) / 255.0f, static_cast<float>(v >> 8 & 0xFF) / 255.0f,
                          static_cast<float>(v & 0xFF) / 255.0f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c);
}

void Graphics3D::m_glNormal3iv(const int32_t* a, int index) {
    glNormal3f(static_cast<float>(a[index]) / 4096.0f, static_cast<float>(a[index + 1]) / 4096.0f,
               static_cast<float>(a[index + 2]) / 4096.0f);
}

void Graphics3D::m_glVertex3iv(const int32_t* a, int index) { glVertex3iv(a + index); }
