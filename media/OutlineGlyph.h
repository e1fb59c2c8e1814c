#pragma once
// Solid 3D glyphs from font outlines: the front face tessellated with GLU at z = 0, the back
// face at z = -depth, the side walls between them, all as plain GL_TRIANGLES with flat
// normals. One primitive type per glyph matters: Mesa drops every primitive after the first
// type of a mixed display list in GL_SELECT and GL_FEEDBACK mode, and the record scene picks
// its cards in GL_SELECT.

#include <cstddef>
#include <vector>

namespace kelvra {

class FontFace;

struct OutlineMesh {
    // x, y, z, then the normal nx, ny, nz, for each vertex; three vertices per triangle.
    std::vector<float> vertices;
    double advance { 0 }; // em units
    std::size_t triangleCount() const { return vertices.size() / 18; }
};

// Builds the mesh of `cp` in em units (1.0 = the em square). Answers false when the face has no
// outline for it; a glyph without ink (a space) answers true with no triangles.
bool buildOutlineMesh(const FontFace& face, char32_t cp, double deviation, double depth, OutlineMesh& out);

// Emits the mesh as one GL_TRIANGLES primitive followed by a translation by its advance, the
// way a glyph list of the 3D fonts always ended.
void emitOutlineMesh(const OutlineMesh& mesh);

} // namespace kelvra
