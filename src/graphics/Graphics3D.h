#pragma once
// The small retained-mode scene interface of the 3D map view, rendered with OpenGL 1.x fixed
// function into the current GL context.
//
// Coordinates are integer map units (64 per tile; x east, y north, z up), normals fixed point
// with 4096 = 1.0, colours 0xRRGGBB. Objects carry a type code instead of virtual operations.
#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <cstdint>
#include <vector>

#include "graphics/Graphics3DHidden.h"
#include "graphics/Graphics3DLanes.h"
#include "support/UninitAllocator.h"

class Vector3D {
public:
    Vector3D() = default;
    Vector3D(float x, float y, float z) : m_x(x), m_y(y), m_z(z) {}
    // This vector becomes this x v.
    void cross(const Vector3D& v);
    float getX() const { return m_x; }
    float getY() const { return m_y; }
    float getZ() const { return m_z; }

    float m_x = 0;
    float m_y = 0;
    float m_z = 0;
};

class Object3D {
public:
    static constexpr int32_t TYPE_PRIMITIVE = 6;
    static constexpr int32_t TYPE_GROUP = 7;
    int32_t m_iType = 0;
};

class DrawableObject3D : public Object3D {
public:
    int32_t m_iCnt = 0;                // faces
    std::vector<int32_t> m_color;      // one colour per face
    std::vector<int32_t> m_normal;     // 3 per face, or empty
    std::vector<int32_t> m_vertex;     // 2, 3 or 4 vertices (x, y, z) per face
};

class Primitive : public DrawableObject3D {
public:
    static constexpr int32_t PRIMITIVE_LINES = 2;
    static constexpr int32_t PRIMITIVE_TRIANGLES = 3;
    static constexpr int32_t PRIMITIVE_QUADS = 4;
    static constexpr int32_t COLOR_PER_PRIMITIVE = 1024;
    static constexpr int32_t COLOR_PER_FACE = 2048;
    static constexpr int32_t NORMAL_NONE = 0;
    static constexpr int32_t NORMAL_PER_FACE = 512;

    // n faces of the given type; param is a colour mode plus a normal mode. Lines never get
    // normals.
    Primitive(int32_t type, int32_t param, int32_t n);

    std::vector<int32_t>& getVertexArray() { return m_vertex; }
    std::vector<int32_t>& getColorArray() { return m_color; }
    std::vector<int32_t>& getNormalArray() { return m_normal; }
    int32_t getPrimitiveType() const { return m_iPrimitiveType; }
    int32_t getColorMode() const { return m_iColorMode; }
    bool hasNormals() const { return !m_normal.empty(); }
    int32_t size() const { return static_cast<int32_t>(m_color.size()); }

    // Rescales the vector at a[index..index+2] to length 4096 (truncating each component).
    static void normalize(std::vector<int32_t>& a, int index);

    int32_t m_iPrimitiveType = 0;
    int32_t m_iColorMode = 0;
};

class Group : public DrawableObject3D {
public:
    Group() { m_iType = TYPE_GROUP; }
    // Room for 256 elements; the scene adds at most two.
    void addElement(Object3D* o) {
        if (m_iNum < static_cast<int32_t>(m_oa.size())) m_oa[static_cast<size_t>(m_iNum++)] = o;
    }
    Object3D* getElement(int i) const { return m_oa[static_cast<size_t>(i)]; }
    int32_t getNumElements() const { return m_iNum; }

    std::array<Object3D*, 256> m_oa{};
    int32_t m_iNum = 0;
};

class Light {
public:
    static constexpr int32_t AMBIENT = 128;
    static constexpr int32_t DIRECTIONAL = 129;
    void setMode(int32_t mode) { m_iMode = mode; }
    void setIntensity(float v) { m_fIntensity = v; }
    void setVector(const Vector3D& v) { m_v = v; }
    // Lights are white.
    void setColor(int32_t) {}

    int32_t m_iMode = AMBIENT;
    float m_fIntensity = 0;
    Vector3D m_v;   // the direction the light travels in
};

class Transform {
public:
    // Each replaces the stored value.
    void translate(float x, float y, float z) { m_fTranslateX = x; m_fTranslateY = y; m_fTranslateZ = z; }
    void scale(float x, float y, float z) { m_fScaleX = x; m_fScaleY = y; m_fScaleZ = z; }
    void rotate(float x, float y, float z, float angle) {
        m_fRotateX = x; m_fRotateY = y; m_fRotateZ = z; m_fRotateA = angle;
    }
    // Multiplies a look-at camera onto the current GL matrix at once; stores nothing.
    static void lookAt(const Vector3D& position, const Vector3D& look, const Vector3D& up);
    // The look-at matrix, column-major as GL takes it.
    static std::array<float, 16> lookAtMatrix(const Vector3D& position, const Vector3D& look, const Vector3D& up);

    float m_fRotateX = 0, m_fRotateY = 0, m_fRotateZ = 0, m_fRotateA = 0;
    float m_fScaleX = 1, m_fScaleY = 1, m_fScaleZ = 1;
    float m_fTranslateX = 0, m_fTranslateY = 0, m_fTranslateZ = 0;
};

// A batch grows its arrays by the most an object may add, writes what it keeps and cuts the
// rest off, so zeroing them first would be wasted.
template <class T>
using UnsetVector = std::vector<T, UninitAllocator<T>>;

class StillRecipe;

class Graphics3D {
public:
    // Sets the fixed GL state of the context; the context must be current.
    Graphics3D();
    ~Graphics3D();
    Graphics3D(const Graphics3D&) = delete;
    Graphics3D& operator=(const Graphics3D&) = delete;

    // Orthographic view of width x height map units around the camera axis, then the
    // model-view matrix at identity, ready for the camera.
    void setParallelView(int width, int height);
    // The transform is not used. A directional light's direction passes through the current
    // model-view matrix, so it is given in map coordinates once the camera is applied.
    void addLight(const Light& light, const Transform* transform);
    // Ends a 3D frame: draws what the frame collected and clears the lights, which must be
    // added again for the next one.
    void flushBuffer();
    // From here to flushBuffer, renderObject3D collects the faces (already moved by their
    // transforms) and flushBuffer draws them in a few large batches, in the order given. The
    // picture is the one immediate drawing gives (faces GL would throw away, and triangles
    // that nearer ones hide at every pixel, are left out early); a frame of thousands of small
    // objects costs some dozens of draw calls instead of thousands. Without it every call
    // draws at once.
    void beginBatch() { m_bBatch = true; }
    // Draws whatever was collected so far. Triangles that the nearer ones of the same batch
    // hide at every pixel are left out (see HiddenFaces).
    void flushBatch();
    // How many triangles the last batch drawn left out as hidden.
    int32_t hiddenTriangles() const { return m_iHidden; }
    // Whether batches leave hidden triangles out (on by default; the picture is the same).
    void setDropHidden(bool on) { m_bDropHidden = on; }
    // Whether a model drawn many times, only moved, is looked at from the view once per batch
    // instead of once per copy (on by default; the picture is the same).
    void setShareModels(bool on) { m_bShareModels = on; }
    // From here to endUnderlay, the faces collected form a layer of its own that is drawn
    // after the rest of the batch, the layer begun last first. The picture is the one drawing
    // them in the order given makes (the nearest fragment wins, of equally near ones the one
    // given first), but what nearer faces cover is thrown away by the depth test before it
    // is shaded: a ground under buildings or a sea under the ground costs a fraction. Faces
    // of one layer must not overlap one another (the cells of a ground, the halves of a
    // quad); each call begins a new layer. An underlay hides nothing from the hidden-triangle
    // search: it is what the rest stands on.
    void beginUnderlay();
    void endUnderlay() { m_iLayer = 0; }
    // Whether underlays are drawn last (on by default; the picture is the same).
    void setUnderlayLast(bool on) { m_bUnderlayLast = on; }
    // Clears colour (0xRRGGBB) and depth for a new frame. Until the next batch draws
    // anything, the renderer may draw in the cleared buffers and clear them again, as long as
    // nothing else draws there: a still part unchanged for FRAMES_BEFORE_WINNERS frames is
    // drawn once more to find the triangles of it that win no pixel, which are left out from
    // then on.
    void clearFrame(int32_t colour);
    // From here to endStill, the objects handed over are the batch's still part; it must come
    // first in the batch, and its objects must be left as they are until endStill. When the
    // still part hands over the same objects, moved the same and holding the same, seen from
    // the same view, as the last batch's did, the faces collected for that one are drawn
    // again instead of being collected anew: the picture is the same. Meant for what stays put
    // while the camera does (the ground, the buildings), not for what moves every frame.
    void beginStill();
    void endStill();
    // The frame of an unchanged still part from which on it is drawn without the triangles
    // that win no pixel of it (see clearFrame).
    static constexpr int FRAMES_BEFORE_WINNERS = 8;
    // Whether a still part is kept for the next batch (on by default; the picture is the same).
    void setKeepStill(bool on) { m_bKeepStill = on; }
    // Whether the last batch drew the faces kept from the one before for its still part.
    bool stillReused() const { return m_bStillReused; }
    // How many triangles of the last batch's still part were left out as winning no pixel.
    int32_t stillLeftOut() const { return m_iStillLeftOut; }
    void renderObject3D(const Object3D* object, const Transform* transform);
    void renderObject3D_Primitive(const Primitive& p, const Transform* transform);

    static void m_glColor3f(int32_t v);
    static void m_glMaterialfv(int32_t v);
    static void m_glNormal3iv(const int32_t* a, int index);
    static void m_glVertex3iv(const int32_t* a, int index);

    int32_t m_bLightAMBIENT = 0;
    float m_fLightAMBIENT = 0;
    int32_t m_bLightDIRECTIONAL = 0;
    float m_fLightDIRECTIONAL = 0;
    Vector3D m_vLightDIRECTIONAL;
    int32_t m_iSY = 0;  // size of the parallel view
    int32_t m_iSX = 0;

private:
    // The GL state set once per context (GLContext), and the context it was set in.
    void setFixedState();
    uint64_t m_context = 0;

    // One run of faces drawn under the same state: lit triangles, unlit triangles or lines.
    enum class Run { LIT, FLAT, LINES };
    void collect(const Primitive& p, const Transform* t);
    // What a model looks like from the batch's view, for copies that are only moved: the view
    // position of each vertex before the move, which faces survive culling by winding (the
    // parallel view keeps a face's winding wherever it is moved to), and whether it is too
    // small on the screen to hide anything. Made at a model's first copy in a batch.
    struct ModelView {
        const Primitive* model = nullptr;
        std::vector<int32_t> vertex;   // the model's vertices it was made for
        std::vector<double> view;      // 3 per vertex
        std::vector<uint8_t> keep;     // per face, one bit per emitted vertex (0: culled)
        bool small = false;
    };
    const ModelView* modelView(const Primitive& p);
    // Which of a face's emitted vertices (bits, as collect emits them) survive culling by
    // winding, from its corners' view positions; 0 when all are culled.
    int windingKeep(int per, const double e[4][3]) const;
    std::vector<ModelView> m_models;
    size_t m_iModels = 0;              // how many of m_models belong to this batch
    bool m_bShareModels = true;
    // Draws vertices from..to of a run, n to a primitive (GL's mode).
    void drawRun(unsigned mode, size_t from, size_t to, size_t n);
    void startRun(Run r);
    void lightLevels();

    // The view of the batch: projection x model-view, read from GL at the batch's first face
    // (the camera must stay put within a batch), and the smallest area culled by winding.
    bool haveView();
    void toView(const float w[3], double e[3]) const;
    static int outcode(const double e[3]);
    bool m_bView = false;
    double m_dView[16] = {};
    double m_dCullArea = 0;
    double m_dViewW = 0, m_dViewH = 0;   // the viewport's size in pixels

    // Leaves out of the collected runs the triangles hidden behind nearer ones.
    void dropHidden();
    // Moves n vertices of the batch (position, colour, normal, window point) from `from`
    // down to `to`, for the passes that leave triangles out and close the gaps.
    void moveVertices(size_t from, size_t n, size_t to);
    // The work is shared out over a few threads (lanes), each with its own cells at first.
    std::unique_ptr<WorkLanes> m_lanePool;
    std::vector<HiddenFaces> m_lanes;
    std::vector<size_t> m_tris;        // first vertex of each triangle
    std::vector<uint8_t> m_hide;       // per triangle, whether it is hidden
    bool m_bDropHidden = true;
    int32_t m_iHidden = 0;
    bool m_bWin = true;                 // every collected vertex has its window position
    UnsetVector<HiddenFaces::Vertex> m_win;
    std::vector<std::pair<size_t, size_t>> m_solids;   // each object's triangle vertices

    bool m_bBatch = false;
    std::vector<Run> m_runKind;
    std::vector<size_t> m_runStart;     // first vertex of each run
    std::vector<int> m_runLayer;        // 0, or the underlay layer of each run
    int m_iLayer = 0;                   // the layer collected into
    int m_iLayers = 0;                  // underlay layers begun in this batch
    bool m_bUnderlayLast = true;
    // Draws the runs of one layer in order, under its lights and states.
    // `lit` false draws every run unlit (the winners' pass, in colours of its own).
    void drawLayer(int layer, size_t total, bool lit);
    // Whether the underlay layers are drawn after the rest (else all in the order given).
    bool underlaysLast() const;
    // Draws every run of the batch (the underlays last when underlaysLast), in `colour`.
    void drawRuns(size_t total, const float* colour, bool lit);
    // Leaves out of the still part just collected the triangles that win no pixel among its
    // faces: the part is drawn once with each triangle in a colour of its own, and what shows
    // is read back. False when that cannot be done here (see clearFrame).
    bool keepWinners();
    bool m_bCleared = false;  // the buffers hold only clearFrame's clear
    int32_t m_iClearColour = 0;
    bool m_bStillExact = false;  // the still part holds only triangles that win a pixel
    bool m_bKeptExact = false;
    int32_t m_iStillLeftOut = 0, m_iKeptLeftOut = 0;
    size_t m_exactVerts = 0;  // vertices before this are such triangles
    UnsetVector<float> m_idCol;
    UnsetVector<uint32_t> m_idPixels;
    std::vector<uint8_t> m_wins;  // per triangle colour, whether it shows
    std::vector<size_t> m_moved;  // per vertex, where the winners' pass moved it
    // The still part of this batch (recorded until endStill) and the one kept from the last,
    // with the view it was collected in and what it collected: the first vertices, runs and
    // solids of that batch, left as collected (no hidden triangle was taken out among them).
    struct StillView {
        double view[16];
        double w, h, cullArea;
        int layer, layers;  // the underlay layer state the part began in
        bool share;
        // The context and the depth buffer's bits: which faces win a pixel is worked out in
        // one, and another may break ties otherwise.
        uint64_t context;
        int depthBits;
        bool operator==(const StillView& o) const;
    };
    StillView stillView() const;
    // Collects the still part recorded, or takes the kept one when it is the same.
    void settleStill();
    // After drawing: keeps this batch's still part for the next, if it is whole.
    void keepStill();
    bool m_bKeepStill = true;
    bool m_bStill = false;         // recording a still part
    bool m_bStillSettled = false;  // this batch has a still part, collected or taken
    bool m_bStillReused = false;
    int m_iStillFrames = 0;  // frames in a row the part has been the same
    bool m_bKept = false;  // m_kept* hold a still part
    std::unique_ptr<StillRecipe> m_recipe, m_keptRecipe;
    StillView m_stillView{}, m_keptView{};
    int m_stillEndLayer = 0, m_stillEndLayers = 0;
    size_t m_stillVerts = 0, m_stillRuns = 0, m_stillSolids = 0;
    bool m_bStillWin = true;
    Run m_stillLastKind = Run::FLAT;
    int m_stillLastLayer = 0;
    size_t m_firstHidden = 0;  // first vertex dropHidden took out (or moved)
    UnsetVector<float> m_keptPos, m_keptCol, m_keptNrm;
    UnsetVector<HiddenFaces::Vertex> m_keptWin;
    std::vector<Run> m_keptRunKind;
    std::vector<size_t> m_keptRunStart;
    std::vector<int> m_keptRunLayer;
    std::vector<std::pair<size_t, size_t>> m_keptSolids;
    bool m_bKeptWin = true;

    UnsetVector<float> m_pos;           // x, y, z per vertex
    UnsetVector<float> m_col;           // r, g, b per vertex
    UnsetVector<float> m_nrm;           // x, y, z per vertex (0 for unlit runs)
};
