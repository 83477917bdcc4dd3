/*
 * Fills a caller's map from shape name to a one-paragraph help text for the primitive shapes and
 * the Platonic solids. Each entry is one QMap::insert of a QStringLiteral built from adjacent
 * string literals, which the compiler joins into one string. QMap::insert replaces any value
 * already stored under the same key, so every key here holds exactly one text afterwards. The same
 * keys are inserted again by addShapeDescriptions, so on a shared map the function called later
 * supplies these texts. The map is the only state touched, and nothing is read back from it.
 */
#include "algorithms/AlgorithmDescriptions.h"

// Help texts of the primitives and Platonic solids, in type order.
void addPrimitiveDescriptions(QMap<QString, QString>& descriptions)
{
    // Primitives
    descriptions.insert(QStringLiteral("Sphere"),
        QStringLiteral("A sphere is the set of all points at one distance r from a centre. The UV sphere "
                       "tessellates it like a globe: meridians run from pole to pole, parallels circle the "
                       "axis, and every cell between two meridians and two parallels becomes a pair of "
                       "triangles, closing into a fan at each pole. Its vertices follow the "
                       "spherical-coordinate formula x = r·sin θ·cos φ, y = r·cos θ, z = r·sin θ·sin φ, with "
                       "polar angle θ ∈ [0, π] and azimuth φ ∈ [0, 2π]. Cells crowd near the poles, but the "
                       "layout gives clean UV coordinates for textures. Spheres model planets, balls, "
                       "droplets and joints and serve as bounding volumes."));
    // Each literal piece ends in a space because adjacent literals are joined with nothing between
    // them, and a missing space would fuse two words. With edge a = 2 the stated formulas give
    // volume 8, surface 24 and space diagonal 2√3 ≈ 3.46.
    descriptions.insert(QStringLiteral("Cube"),
        QStringLiteral("The cube, or regular hexahedron, is one of the five Platonic solids: six congruent "
                       "square faces, twelve equal edges and eight vertices, with three faces meeting at "
                       "right angles at every vertex. Its symmetry group is the octahedral group of order 48 "
                       "(24 rotations), shared with its dual, the octahedron. For edge a its volume is a³, "
                       "its surface 6a² and its space diagonal a√3. Cubes fill space without gaps, which "
                       "makes them the basis of voxels, boxes, dice and building blocks; here each face has "
                       "four vertices of its own, so the edges stay hard."));
    // The size cases are written as "greater than" and "below", not with the less-than sign, which
    // the rich-text tool tip described in shapes.cpp would read as a tag. R = 2 and r = 1 give
    // area 8π² ≈ 79 and volume 4π² ≈ 39.5.
    descriptions.insert(QStringLiteral("Torus"),
        QStringLiteral("A torus is the surface of revolution traced by a circle of minor radius r whose "
                       "centre travels around a circle of major radius R. With u the angle around the ring "
                       "and v the angle around the tube: x = (R + r·cos v)·cos u, y = r·sin v, z = (R + "
                       "r·cos v)·sin u. Its area is 4π²Rr and its volume 2π²Rr². Topologically it is a "
                       "closed orientable surface of genus one, a sphere with one handle, with Euler "
                       "characteristic 0. R greater than r gives a ring torus, R = r a horn torus and R "
                       "below r a self-intersecting spindle torus. Tyres, rings and O-rings are tori."));
    // Traced with r = 1 and h = 2: the volume is 2π ≈ 6.28, the whole surface is 2π·1·(1 + 2) =
    // 6π, and the lateral surface unrolls to a 2π by 2 rectangle.
    descriptions.insert(QStringLiteral("Cylinder"),
        QStringLiteral("A right circular cylinder is the solid bounded by two parallel discs of radius r, a "
                       "height h apart, and the lateral surface joining them at right angles. The lateral "
                       "surface is x = r·cos θ, y = t, z = r·sin θ with θ ∈ [0, 2π] and t ∈ [−h/2, h/2]; it "
                       "is developable, so it unrolls flat into a rectangle of 2πr by h. Its volume is πr²h "
                       "and its whole surface 2πr(r + h). A mesh uses a ring of segments around the axis and "
                       "a fan of triangles for each cap. Cylinders model pipes, columns, shafts, cans and "
                       "wheels."));
    // The numbers form a 3-4-5 triangle. For r = 3 and h = 4 the slant height is 5, the volume is
    // 12π and the lateral area is 15π.
    descriptions.insert(QStringLiteral("Cone"),
        QStringLiteral("A right circular cone joins a circular base of radius r to an apex at height h above "
                       "its centre. Its slant height, from the rim to the apex, is s = √(r² + h²). The "
                       "lateral surface is x = (1 − t)·r·cos θ, y = t·h, z = (1 − t)·r·sin θ for t ∈ [0, 1] "
                       "and θ ∈ [0, 2π]. The apex is a singular point: every line of the surface meets there "
                       "and the normal is undefined, so a mesh fans its triangles into one vertex. The "
                       "volume is πr²h/3 and the lateral area πrs. Cones model funnels, spikes, roofs and "
                       "lamp shades."));
    // Here w and h count segments, not the width and height named earlier in the sentence. With 2
    // by 3 segments the text gives 3·4 = 12 vertices and 2·2·3 = 12 triangles, and with 1 by 1 it
    // gives 4 vertices and 2 triangles.
    descriptions.insert(QStringLiteral("Plane"),
        QStringLiteral("The subdivided plane is a flat rectangle of a given width and height divided into a "
                       "regular grid of quads, each split into two triangles: w by h segments give (w + 1)(h "
                       "+ 1) vertices and 2wh triangles. On its own it is the simplest surface, with one "
                       "constant normal and a direct UV mapping, but its vertex density is what makes it "
                       "useful, since displacement, noise and wave modifiers need vertices to move. It is "
                       "the usual start for terrain from height maps, water, cloth, floors and backdrops, "
                       "and a clean test bed for any deformation."));
    // ε₁ and ε₂ are Unicode subscript characters inside the literal, so the source file's encoding
    // must carry them. With both exponents equal to 1, 2/ε becomes 2 and ε₂/ε₁ becomes 1, which
    // leaves x²/a² + y²/b² + z²/c² = 1, the ellipsoid the text names.
    descriptions.insert(QStringLiteral("Superellipsoid"),
        QStringLiteral("A superellipsoid is a superquadric, the solid bounded by (|x/a|^(2/ε₂) + "
                       "|y/b|^(2/ε₂))^(ε₂/ε₁) + |z/c|^(2/ε₁) = 1. Its signed-power form x = "
                       "a·cos^ε₁η·cos^ε₂ω, y = b·cos^ε₁η·sin^ε₂ω, z = c·sin^ε₁η is easy to tessellate. The "
                       "exponent ε₁ sets the squareness from pole to pole and ε₂ the squareness around the "
                       "equator. With both equal to 1 it is an ellipsoid; towards 0 it becomes a rounded "
                       "box, at 2 an octahedral diamond, and above 2 its sides pinch into star shapes. One "
                       "formula covers pills, cushions, dice, pebbles and machine parts."));
    // The signed power keeps the sign of the cosine. For cos = −0.5 and ε = 2 it gives −0.25,
    // whereas the plain square would give +0.25 and fold the far half of the ring onto the near
    // side.
    descriptions.insert(QStringLiteral("Supertoroid"),
        QStringLiteral("A supertoroid is the superquadric relative of the torus. With major radius R, minor "
                       "radius r and squareness exponents ε₁ for the tube section and ε₂ for the ring, its "
                       "surface is x = (R + r·cos^ε₁v)·cos^ε₂u, y = (R + r·cos^ε₁v)·sin^ε₂u, z = r·sin^ε₁v, "
                       "where cos^ε stands for the signed power sgn(cos)·|cos|^ε. Exponents of 1 give the "
                       "ordinary torus; smaller ones square off the section and the ring into a rounded "
                       "frame, 2 gives diamond sections and larger values pinched stars. It models picture "
                       "frames, gaskets, handles, rings and tyres."));
    // Keys are compared exactly, case and spaces included. A lookup of "teapot" in lower case
    // finds nothing, and QMap::value then returns an empty QString.
    descriptions.insert(QStringLiteral("Teapot"),
        QStringLiteral("The teapot is the classic test model of computer graphics. In 1975 a researcher at "
                       "the University of Utah sketched a real teapot on graph paper and described it with "
                       "bicubic Bézier patches for the body, lid, knob, spout and handle; the familiar data "
                       "set has 32 of them. Shared freely, it became a standard scene: its convex and "
                       "saddle-shaped regions, a handle with a hole and a spout that meets the body test "
                       "shading, texturing, shadows and patch tessellation in one small object. This version "
                       "builds the same parts from revolved and bent primitives scaled together."));
    // The space in the key is part of it, so a caller must use "Oil Tank" exactly as written.
    descriptions.insert(QStringLiteral("Oil Tank"),
        QStringLiteral("An oil tank is a cylindrical storage vessel of the kind seen in refineries, depots "
                       "and farms. The shell is a cylinder of rolled steel plate. Pressurised and smaller "
                       "vessels close it with domed heads, hemispherical, ellipsoidal or torispherical, "
                       "because a curved head carries internal pressure far better than a flat plate; large "
                       "atmospheric tanks stand on a ring foundation instead. Small tanks rest on legs or "
                       "saddles, bands stiffen the shell, and the fittings include manways, nozzles, vents, "
                       "gauges and ladders. This model has flattened domes, four legs and six bands, for "
                       "plant layouts, industrial scenes and props."));
    // "GeoSphere" and "Geodesic Sphere" below are different keys, and the map keeps both entries.
    // For s = 1 the counts are 80 triangles and 42 vertices. For s = 2 they are 320 and 162.
    descriptions.insert(QStringLiteral("GeoSphere"),
        QStringLiteral("A GeoSphere starts from an icosahedron, splits every triangle into four at its edge "
                       "midpoints and moves each new vertex out onto the sphere. After s levels it has 20·4ˢ "
                       "triangles and 10·4ˢ + 2 vertices, all of nearly equal size with no crowded poles, so "
                       "it shades evenly and deforms uniformly; only twelve vertices keep five neighbours "
                       "instead of six."));
    // Traced with outer radius R = 2 and inner radius r = 1: the wall is 1 thick and the annulus
    // area is π(4 − 1) = 3π ≈ 9.42.
    descriptions.insert(QStringLiteral("Tube"),
        QStringLiteral("A tube is a hollow cylinder: an outer and an inner cylindrical wall of the same "
                       "height, closed by ring-shaped caps at both ends. The wall thickness is the "
                       "difference of the two radii, and the cross-section is an annulus of area π(R² − r²). "
                       "Tubes model pipes, sleeves, bushings, straws and rings; a thin wall gives a shell "
                       "for 3D printing."));
    // For base side a = 2 and height h = 1 the volume is 4·1/3 ≈ 1.33, and the slant height is √(1
    // + 1) = √2 ≈ 1.41.
    descriptions.insert(QStringLiteral("Pyramid"),
        QStringLiteral("A square pyramid joins the four edges of a square base to one apex above its centre: "
                       "five faces (the base and four triangles), eight edges and five vertices. For base "
                       "side a and height h its volume is a²h/3, and each triangular face has slant height "
                       "√(h² + a²/4). It models monuments, roofs, spires, obelisk tips, markers and crystal "
                       "points."));
    // The text maps face counts 4, 8, 12 and 20 to their solids. A count of 6, or any other such
    // as 5 or 0, lands on the cube. By the stated fourfold split, an icosahedron at level 2 has
    // 20·16 = 320 triangles.
    descriptions.insert(QStringLiteral("Hedra"),
        QStringLiteral("Hedra builds a Platonic solid chosen by its face count: 4 gives the tetrahedron, 8 "
                       "the octahedron, 12 the dodecahedron and 20 the icosahedron, while any other count "
                       "falls back to the cube with its 6 faces. The radius scales the solid, and each "
                       "subdivision level then splits every triangle into four at its edge midpoints, adding "
                       "detail for smoothing or deformation."));
    // (4, 6) has gcd 2, so by the text it is a link of two loops rather than a knot. (3, 2) names
    // the same knot as (2, 3), the trefoil.
    descriptions.insert(QStringLiteral("Torus Knot"),
        QStringLiteral("A (p, q) torus knot is a closed curve on a torus that winds p times around the "
                       "ring's central axis and q times around the tube. For coprime p and q it is a knot, "
                       "otherwise a link of gcd(p, q) loops; (2, 3) is the trefoil and (2, 5) the "
                       "cinquefoil, and (p, q) and (q, p) give the same knot. A tube swept along it makes "
                       "knotwork, jewellery and shading tests."));
    // With r = 1 and a straight part a = 2 the volume is π(4/3 + 2) = 10π/3 ≈ 10.47. With a = 0 it
    // falls to 4π/3, a plain sphere.
    descriptions.insert(QStringLiteral("Capsule"),
        QStringLiteral("A capsule is a cylinder closed by two hemispherical caps of the same radius, so its "
                       "surface is the set of points at distance r from a line segment. Its volume is "
                       "πr²(4r/3 + a) for a straight part of length a. Because the distance to a segment is "
                       "cheap to compute, capsules are standard collision shapes for characters and limbs, "
                       "and also model pills."));
    // Two cones of radius r and height h together have volume 2πr²h/3, twice the single cone's
    // πr²h/3.
    descriptions.insert(QStringLiteral("Spindle"),
        QStringLiteral("A spindle is a double cone: two equal right circular cones joined base to base on a "
                       "common axis, tapering to a point at each end. Its profile is a rhombus turned about "
                       "its long diagonal. The shape recurs in turned work from the lathe, in spinning tops, "
                       "bobbins, spindles and finials, and in gem cuts and stylised crystals."));
    // The hyphen belongs to the key, so "L-Ext" and "L Ext" would be separate entries.
    descriptions.insert(QStringLiteral("L-Ext"),
        QStringLiteral("L-Ext extrudes an L-shaped profile, two perpendicular legs of one thickness meeting "
                       "at a corner, along a depth. It is the section of an angle: steel and aluminium "
                       "angles serve as brackets, lintels, frame edges, shelf supports and bracing in "
                       "trusses and towers. Width, height, thickness and depth give equal-leg or unequal-leg "
                       "angles of any size."));
    // As with "L-Ext", the hyphenated key must match the caller's display name character for
    // character.
    descriptions.insert(QStringLiteral("C-Ext"),
        QStringLiteral("C-Ext extrudes a C-shaped channel: a web joining two parallel flanges, all of one "
                       "thickness, open on one side. It is the section of a channel or C-purlin; channels "
                       "serve as beams, purlins, rails, wall studs and trims, and the flat back of the web "
                       "bolts easily to a surface. Width sets the flange length and height the overall depth "
                       "of the web."));
    // The text describes a fillet radius of zero as leaving sharp corners, so the shape becomes a
    // plain n-sided prism.
    descriptions.insert(QStringLiteral("Gengon"),
        QStringLiteral("A gengon is a prism on a regular polygon of n sides whose vertical side edges are "
                       "rounded by fillets: each sharp corner is replaced by a circular arc of the fillet "
                       "radius, drawn with a number of fillet segments. With no fillet it is a plain n-sided "
                       "prism. Gengons suit bolts, nuts, columns, knobs, bottles, pencils and housings."));
    // Traced with R = 2, A = 0.5 and k = 3: the ring's distance from the axis swings between 1.5
    // and 2.5 with three crests. A whole k makes the wave end where it began at θ = 2π.
    descriptions.insert(QStringLiteral("RingWave"),
        QStringLiteral("RingWave is a torus whose distance from the axis is modulated by a sine wave around "
                       "the ring: r(θ) = R + A·sin(kθ), so k whole waves of amplitude A run around the "
                       "circumference while the tube keeps its thickness. The result is a scalloped or wavy "
                       "ring for decorative rims, jewellery, trims, moulds, crowns and stylised ripples on a "
                       "band."));
    // The degree sign is a non-ASCII character in the literal, like the Greek letters elsewhere. A
    // bend of 180° returns the tube's end parallel to its start, pointing back.
    descriptions.insert(QStringLiteral("Hose"),
        QStringLiteral("A hose is a tube whose centre line follows a circular arc instead of a straight "
                       "line. The bend angle sets how far round the arc it goes, from a gentle curve up to "
                       "180°, a full U-turn, while the length and radius set the size of the tube. Bent "
                       "tubes model hoses, pipe elbows, cables, handrails, tentacles and flexible "
                       "connectors, and can be chained into longer runs."));
    // For n = 6 the counts are 8 faces, 18 edges and 12 vertices. For n = 3 they are 5, 9 and 6,
    // and both satisfy V − E + F = 2.
    descriptions.insert(QStringLiteral("Prism"),
        QStringLiteral("A prism has two congruent parallel polygonal bases joined by side faces; a right "
                       "prism on a regular n-gon has n + 2 faces, 3n edges and 2n vertices, and rectangular "
                       "sides. It is named by its base: triangular, square, pentagonal or hexagonal prism. "
                       "Its volume is the base area times the height. Prisms model beams, crystals, pencils, "
                       "columns, nuts and towers."));

    // Platonic solids
    descriptions.insert(QStringLiteral("Tetrahedron"),
        QStringLiteral("The regular tetrahedron is the simplest Platonic solid: four equilateral triangular "
                       "faces, six edges and four vertices, with three faces meeting at each vertex. Its "
                       "dual is again a tetrahedron, so it is self-dual, and its symmetry group, the "
                       "tetrahedral group of order 24, has 12 rotations. Its dihedral angle is arccos(1/3) ≈ "
                       "70.53°. For edge a the volume is a³/(6√2) and the surface √3·a². It is the "
                       "three-dimensional simplex, the basic cell of tetrahedral meshes for finite elements, "
                       "and appears in the methane molecule, in the four-sided die and in space-frame "
                       "bracing."));
    // The "Platonic solids" grouping exists only in the source order. A QMap iterates in key
    // order, so "Octahedron" comes before "Plane", not after "Prism".
    descriptions.insert(QStringLiteral("Octahedron"),
        QStringLiteral("The regular octahedron has eight equilateral triangular faces, twelve edges and six "
                       "vertices, four faces meeting at each vertex. Its vertices can sit at (±1, 0, 0), (0, "
                       "±1, 0) and (0, 0, ±1), the unit ball of the taxicab distance. It is dual to the "
                       "cube, joining the centres of its faces, and shares its octahedral symmetry of order "
                       "48; its dihedral angle is arccos(−1/3) ≈ 109.47°. Octahedra occur as natural "
                       "crystals of fluorite, magnetite and diamond, in molecules such as sulfur "
                       "hexafluoride and as the eight-sided die."));
    // φ = (1 + √5)/2 ≈ 1.618. Three cyclic placements times four sign choices of (0, ±1, ±φ) give
    // the twelve vertices the text counts.
    descriptions.insert(QStringLiteral("Icosahedron"),
        QStringLiteral("The regular icosahedron has twenty equilateral triangular faces, thirty edges and "
                       "twelve vertices, five faces meeting at each vertex. Its vertices are the cyclic "
                       "permutations of (0, ±1, ±φ), with the golden ratio φ = (1 + √5)/2. It is dual to the "
                       "dodecahedron, shares its icosahedral symmetry of order 120, and has a dihedral angle "
                       "of about 138.19°. Of all the Platonic solids it is the most sphere-like, with the "
                       "largest volume for a given surface area, and its evenly spread vertices make it the "
                       "usual seed of geodesic spheres. It shapes virus capsids and the twenty-sided die."));
    // The eight cube corners plus twelve golden-ratio points give the twenty vertices. Twelve
    // pentagons of three triangles each give the 36 triangles the text states.
    descriptions.insert(QStringLiteral("Dodecahedron"),
        QStringLiteral("The regular dodecahedron has twelve regular pentagonal faces, thirty edges and "
                       "twenty vertices, three faces meeting at each vertex. Eight of its vertices are the "
                       "corners (±1, ±1, ±1) of a cube; the rest are built with the golden ratio φ, which "
                       "runs through its proportions. It is dual to the icosahedron, sharing its icosahedral "
                       "symmetry of order 120, and its dihedral angle is about 116.57°. It is the "
                       "twelve-sided die, and the pyritohedron of pyrite crystals is a near relative. Here "
                       "each pentagon is drawn as three triangles, 36 in all."));
    // For k = 3 the text's formulas give 20·64 = 1280 triangles and 10·64 + 2 = 642 vertices. With
    // 1920 edges, Euler's V − E + F = 642 − 1920 + 1280 = 2 holds, as a closed sphere requires.
    descriptions.insert(QStringLiteral("Geodesic Sphere"),
        QStringLiteral("A geodesic sphere approximates a sphere by nearly equal triangles. It starts from an "
                       "icosahedron, whose twelve vertices are already spread evenly. Each face is divided "
                       "into smaller triangles, the frequency counting how many parts every edge is cut "
                       "into, and each new vertex is projected radially onto the sphere, so the triangles "
                       "stay even with no crowded poles. Splitting at edge midpoints doubles the frequency "
                       "per level, so the triangle count grows fourfold: 20, 80, 320, 1280, or 20·4ᵏ after k "
                       "levels, with 10·4ᵏ + 2 vertices. Twelve vertices keep five neighbours and all others "
                       "have six. Domes, radomes and climbing frames use it for its strength per weight."));
}
