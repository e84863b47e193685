#include "graphics/Graphics3D.h"

#include <GL/gl.h>

#include <cmath>

int32_t Graphics3D::m_iSY = 0;
int32_t Graphics3D::m_iSX = 0;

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

Graphics3D::Graphics3D() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glEnable(GL_LIGHT0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

void Graphics3D::setParallelView(int width, int height) {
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
    if (t) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(t->m_fTranslateX, t->m_fTranslateY, t->m_fTranslateZ);
        glRotatef(t->m_fRotateA, t->m_fRotateX, t->m_fRotateY, t->m_fRotateZ);
        glScalef(t->m_fScaleX, t->m_fScaleY, t->m_fScaleZ);
    }
    const bool lit = p.hasNormals() && p.m_iPrimitiveType != Primitive::PRIMITIVE_LINES;
    if (lit) {
        glEnable(GL_LIGHTING);
        const float a = m_bLightAMBIENT ? m_fLightAMBIENT / 4 : 0.0f;
        const float d = m_bLightDIRECTIONAL ? m_fLightDIRECTIONAL * 2 : 0.0f;
        const GLfloat amb[4] = {a, a, a, 1};
        const GLfloat dif[4] = {d, d, d, 0};
        const GLfloat spe[4] = {0, 0, 0, 0};
        glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, dif);
        glLightfv(GL_LIGHT0, GL_SPECULAR, spe);
    }
    const int n = p.m_iCnt;
    const int per = p.m_iPrimitiveType;
    const bool oneColour = p.m_iColorMode == Primitive::COLOR_PER_PRIMITIVE;
    const int32_t* v = p.m_vertex.data();
    const int32_t* nv = p.m_normal.data();
    GLenum mode = per == Primitive::PRIMITIVE_LINES ? GL_LINES
                  : per == Primitive::PRIMITIVE_TRIANGLES ? GL_TRIANGLES
                                                          : GL_QUADS;
    if (n > 0 && (per == 2 || per == 3 || per == 4) &&
        p.m_vertex.size() >= static_cast<size_t>(n) * static_cast<size_t>(per) * 3 &&
        p.m_color.size() >= static_cast<size_t>(n)) {
        glBegin(mode);
        for (int i = 0; i < n; ++i) {
            const int32_t c = oneColour ? p.m_color[0] : p.m_color[static_cast<size_t>(i)];
            if (lit) {
                m_glNormal3iv(nv, 3 * i);
                m_glMaterialfv(c);
            } else {
                m_glColor3f(c);
            }
            for (int k = 0; k < per; ++k) m_glVertex3iv(v, (i * per + k) * 3);
        }
        glEnd();
    }
    if (lit) glDisable(GL_LIGHTING);
    if (t) glPopMatrix();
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
