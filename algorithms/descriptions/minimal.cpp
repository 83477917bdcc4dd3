/*
 * Adds help texts for the minimal surfaces to a map the caller owns, keyed by each shape's display
 * name. The function only inserts: it neither clears nor reads the map, so the caller decides
 * which other description groups share it and in what order they are added. Each value is one
 * paragraph made from adjacent string literals, which the compiler joins into a single literal
 * before QStringLiteral turns it into a QString. Lookups must use exactly these keys, since QMap
 * compares keys by exact string equality, including case, spaces and parentheses.
 */
#include "algorithms/AlgorithmDescriptions.h"

// Help texts of the minimal surfaces, in type order.
void addMinimalDescriptions(QMap<QString, QString>& descriptions)
{
    // Minimal surfaces
    descriptions.insert(QStringLiteral("Hyperbolic Paraboloid"),
        QStringLiteral("The hyperbolic paraboloid is the saddle-shaped quadric z = x²/a² − y²/b², or z = cxy "
                       "after a turn of 45°. Its vertical sections along the axes are parabolas opening up "
                       "in one direction and down in the other, and its horizontal sections are hyperbolas. "
                       "It is doubly ruled: through every point pass two straight lines lying wholly in the "
                       "surface, so it can be built from straight members spanned between the opposite edges "
                       "of a skew quadrilateral. Its Gaussian curvature is negative everywhere; for a = b "
                       "its mean curvature vanishes only along the two rulings through the saddle point, so "
                       "it approximates a minimal surface near its centre. Architects use it for thin "
                       "concrete shells and roofs, the hypar shells, and for timber gridshells and cable "
                       "nets, and stackable crisps share the shape."));
    // The "(Surfels)" suffix keeps this key apart from "Gyroid (Marching Cubes)" further down.
    // QMap::insert replaces the value of an existing key, so two entries with the same name would
    // leave only the text inserted last.
    descriptions.insert(QStringLiteral("Gyroid (Surfels)"),
        QStringLiteral("The gyroid is a triply periodic minimal surface found in 1970, closely approximated "
                       "by the level set sin x·cos y + sin y·cos z + sin z·cos x = 0, with period 2π along "
                       "each axis. It contains no straight lines and no mirror planes, and it divides space "
                       "into two congruent, interpenetrating labyrinths of channels, each chiral and the "
                       "mirror image of the other. A non-zero level moves the surface and enlarges one "
                       "labyrinth. This version shows it as surfels: the field is sampled on a grid, and "
                       "every sample near the zero level becomes a small square facing along the gradient, a "
                       "quick preview rather than a connected mesh. Gyroids occur in butterfly wing scales "
                       "and serve as 3D-printing infill."));
    // Every literal piece except the last ends in a space, because adjacent literals are joined
    // with nothing between them. Dropping a trailing space glues two words together in the shown
    // text. The non-ASCII symbols such as ², − and π need the source to be read as UTF-8.
    descriptions.insert(QStringLiteral("Schwarz P (Surfels)"),
        QStringLiteral("The Schwarz P, or primitive, surface is a triply periodic minimal surface described "
                       "in the nineteenth century and approximated by the level set cos x + cos y + cos z = "
                       "0. It has the cubic symmetry of the simple cubic lattice: each cell of side 2π holds "
                       "a hollow chamber with six round openings along the axes, joined to the six "
                       "neighbouring cells. The surface splits space into two congruent labyrinths, swapped "
                       "by a shift of half a cell along the body diagonal. Moving the level to t opens one "
                       "side and narrows the other, until the necks pinch off at |t| = 1. Here it is shown "
                       "as surfels: each grid sample near the surface becomes a small square facing along "
                       "the gradient. P surfaces inspire lattices and bone scaffolds."));
    // For the quoted formula, the origin gives 3·3 + 4 = 13 and (π, π, π) gives 3·(−3) − 4 = −13.
    // The zero level therefore lies between the cell centre and its corner, which is what
    // separates the two labyrinths described here.
    descriptions.insert(QStringLiteral("Neovius (Surfels)"),
        QStringLiteral("The Neovius surface is a triply periodic minimal surface found in 1883, approximated "
                       "by the level set 3(cos x + cos y + cos z) + 4·cos x·cos y·cos z = 0. Like the gyroid "
                       "and the Schwarz P surface it is a short sum of trigonometric terms; it shares the P "
                       "surface's cubic symmetry and is called its complement, but it is more intricate, "
                       "with genus 9 per cell where P has 3. Each of its two congruent labyrinths has a "
                       "chamber at the cell centre joined by twelve tubes towards the cube edges, where four "
                       "cells meet; a shift of half a cell along the body diagonal swaps them. This version "
                       "shows the zero level as surfels, small squares on grid samples near the surface "
                       "facing along the gradient, a fast preview of a stiff lattice."));
    // Worked example for the quoted pitch: with c = 1, one full turn of θ raises the line by 2π ≈
    // 6.28, and with c = 0.5 by π.
    descriptions.insert(QStringLiteral("Helicoid"),
        QStringLiteral("The helicoid is the surface swept by a straight line that turns about an axis while "
                       "rising along it at a constant rate, like a spiral staircase or a screw thread: x = "
                       "ρ·cos θ, y = ρ·sin θ, z = cθ, with ρ the distance from the axis and a pitch of 2πc. "
                       "It is a ruled minimal surface, its mean curvature zero everywhere, and by Catalan's "
                       "theorem it and the plane are the only ruled minimal surfaces. Known as minimal since "
                       "1776, it is locally isometric to the catenoid: the two bend into each other through "
                       "a family of minimal surfaces without stretching. Its Gaussian curvature is negative "
                       "everywhere, strongest on the axis. Helicoids appear in screw conveyors, augers, "
                       "ramps, ribbons and the Archimedean screw."));
    // At v = 0, cosh 0 = 1, so the waist radius is exactly c. With c = 2, the ring at v = 2 has
    // radius 2·cosh 1 ≈ 3.09.
    descriptions.insert(QStringLiteral("Catenoid"),
        QStringLiteral("The catenoid is the surface of revolution of a catenary, the curve ρ = c·cosh(z/c) "
                       "formed by a hanging chain: x = c·cosh(v/c)·cos u, y = c·cosh(v/c)·sin u, z = v, with "
                       "waist radius c. Found in 1744, it was the first minimal surface known after the "
                       "plane, and it is the only minimal surface of revolution besides the plane. A soap "
                       "film stretched between two coaxial rings takes this shape; as the rings are drawn "
                       "apart the neck narrows, and beyond a separation of about 1.33 times the ring radius "
                       "no catenoid exists and the film snaps into two flat discs. It is locally isometric "
                       "to the helicoid. Catenoids guide designs for tensile roofs, funnels and "
                       "minimal-material joints."));
    // The two quoted points can be checked in the formula: for (u, v) = (0, √3), x = 0, y = √3 −
    // (√3)³/3 = 0 and z = −3. Since y is odd in v and x and z are even, (0, −√3) lands on the same
    // point (0, 0, −3). Both points have u² + v² = 3, the edge of the embedded disc.
    descriptions.insert(QStringLiteral("Enneper"),
        QStringLiteral("Enneper's surface, found in 1864, is a minimal surface with a polynomial "
                       "parametrisation: x = u − u³/3 + uv², y = v − v³/3 + u²v, z = u² − v². Its mean "
                       "curvature is zero everywhere, its total Gaussian curvature is −4π, and it is "
                       "conjugate to itself, a rotated copy of its own adjoint surface. Near the origin it "
                       "looks like an ordinary saddle, z ≈ u² − v². The part with u² + v² below 3 is "
                       "embedded, but as the parameter disc grows the surface folds back and passes through "
                       "itself: the points (0, √3) and (0, −√3) already meet, and larger discs intersect "
                       "along curves in the two vertical planes of symmetry, forming ever more overlapping "
                       "flaps. It is a standard test surface for minimal-surface solvers and a favourite of "
                       "mathematical sculpture."));
    // The 256 cases are 2⁸ patterns, one sign for each of a cube's eight corners. A cube whose
    // corners all share a sign yields no triangles, which is why only mixed cubes are said to be
    // cut.
    descriptions.insert(QStringLiteral("Gyroid (Marching Cubes)"),
        QStringLiteral("This version meshes the gyroid by marching cubes. The implicit function f = sin "
                       "x·cos y + sin y·cos z + sin z·cos x − t is sampled at the corners of a regular grid "
                       "of cubes spanning one period; every cube whose corners differ in sign is cut by the "
                       "surface, and the pattern of signs, one of 256 cases that symmetry reduces to 15, "
                       "selects its triangles, whose vertices sit on the cube edges by linear interpolation "
                       "of f. Normals come from the gradient of f. The result is a continuous surface rather "
                       "than loose surfels, fit for export and 3D printing. The offset t shifts the level "
                       "set, enlarging one labyrinth; finer grids follow the curvature more closely at cubic "
                       "cost."));
    // cos x + cos y + cos z stays within [−3, 3]. For any offset with |t| > 3 every sample of f
    // has the same sign, no cube is cut and the mesh would be empty, well beyond the pinch-off at
    // |t| = 1 that the text describes.
    descriptions.insert(QStringLiteral("Schwarz P (Marching Cubes)"),
        QStringLiteral("This version meshes the Schwarz P surface by marching cubes. The function f = cos x "
                       "+ cos y + cos z − t is sampled at the corners of a regular grid of cubes covering "
                       "one cell of side 2π; each cube with corners of both signs is cut, its sign pattern "
                       "(one of 256, or 15 up to symmetry) chooses a set of triangles, and their vertices "
                       "are placed on the cube edges by linear interpolation of f, with normals from its "
                       "gradient. The result is a continuous surface with the six round openings of the P "
                       "cell, ready for export, tiling and 3D printing. The offset t widens one labyrinth "
                       "and narrows the other until the necks pinch off at |t| = 1; resolution trades "
                       "smoothness for cubic cost."));
    // The quoted function reaches 13 at the origin and −13 at (π, π, π), so for |t| > 13 no sample
    // changes sign and no triangles result. After this last insert the function has placed ten
    // keys. Fewer of them are new if any key was already in the map, since insert overwrites.
    descriptions.insert(QStringLiteral("Neovius (Marching Cubes)"),
        QStringLiteral("This version meshes the Neovius surface by marching cubes. The function f = 3(cos x "
                       "+ cos y + cos z) + 4·cos x·cos y·cos z − t is sampled at the corners of a regular "
                       "grid of cubes over one cell of side 2π; every cube whose corners differ in sign is "
                       "cut by the surface, its sign pattern (one of 256, or 15 up to symmetry) selects a "
                       "set of triangles, and each triangle vertex is placed on a cube edge by linear "
                       "interpolation of f, with its normal from the gradient. The result is a continuous "
                       "surface showing the central chamber and its twelve tubes, ready for export and 3D "
                       "printing. The offset t shifts the level set, thickening one labyrinth against the "
                       "other. Its narrow tubes need a finer grid than the gyroid or the P surface to stay "
                       "connected."));
}
