/*
 * Fills a caller's map from display name to a one-paragraph help text for primitives, Platonic
 * solids, parametric surfaces, topological shapes, minimal surfaces and organic forms. Each entry
 * is a single QMap::insert of a QStringLiteral whose adjacent literal pieces the compiler joins
 * into one string. QMap::insert replaces rather than duplicates, so each key ends with exactly one
 * text. The primitive and Platonic entries reuse the keys of addPrimitiveDescriptions, so on a
 * shared map whichever function runs later supplies those texts. The other groups are set only
 * here, and the map is the only state changed.
 */
#include "algorithms/AlgorithmDescriptions.h"

// Help texts of the shape categories, keyed by display name; one paragraph each, no line breaks,
// and no raw angle brackets or ampersands since the tool tip renders them as rich text.
void addShapeDescriptions(QMap<QString, QString>& descriptions)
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
    // This key is also inserted by addPrimitiveDescriptions. The map still ends with a single
    // "Cube" entry, holding whichever text was inserted last. Edge a = 2 gives volume 8, surface
    // 24 and diagonal 2√3 ≈ 3.46.
    descriptions.insert(QStringLiteral("Cube"),
        QStringLiteral("The cube, or regular hexahedron, is one of the five Platonic solids: six congruent "
                       "square faces, twelve equal edges and eight vertices, with three faces meeting at "
                       "right angles at every vertex. Its symmetry group is the octahedral group of order 48 "
                       "(24 rotations), shared with its dual, the octahedron. For edge a its volume is a³, "
                       "its surface 6a² and its space diagonal a√3. Cubes fill space without gaps, which "
                       "makes them the basis of voxels, boxes, dice and building blocks; here each face has "
                       "four vertices of its own, so the edges stay hard."));
    // The cases are worded as "greater than" and "below" because, as the note above says, the tool
    // tip reads a raw angle bracket as the start of a tag. R = 2 and r = 1 give area 8π² ≈ 79 and
    // volume 4π² ≈ 39.5.
    descriptions.insert(QStringLiteral("Torus"),
        QStringLiteral("A torus is the surface of revolution traced by a circle of minor radius r whose "
                       "centre travels around a circle of major radius R. With u the angle around the ring "
                       "and v the angle around the tube: x = (R + r·cos v)·cos u, y = r·sin v, z = (R + "
                       "r·cos v)·sin u. Its area is 4π²Rr and its volume 2π²Rr². Topologically it is a "
                       "closed orientable surface of genus one, a sphere with one handle, with Euler "
                       "characteristic 0. R greater than r gives a ring torus, R = r a horn torus and R "
                       "below r a self-intersecting spindle torus. Tyres, rings and O-rings are tori."));
    // Every literal piece ends with a space, since adjacent literals join with nothing between
    // them. Traced with r = 1 and h = 2: volume 2π, whole surface 2π·1·3 = 6π, and an unrolled
    // lateral strip of 2π by 2.
    descriptions.insert(QStringLiteral("Cylinder"),
        QStringLiteral("A right circular cylinder is the solid bounded by two parallel discs of radius r, a "
                       "height h apart, and the lateral surface joining them at right angles. The lateral "
                       "surface is x = r·cos θ, y = t, z = r·sin θ with θ ∈ [0, 2π] and t ∈ [−h/2, h/2]; it "
                       "is developable, so it unrolls flat into a rectangle of 2πr by h. Its volume is πr²h "
                       "and its whole surface 2πr(r + h). A mesh uses a ring of segments around the axis and "
                       "a fan of triangles for each cap. Cylinders model pipes, columns, shafts, cans and "
                       "wheels."));
    // The numbers form a 3-4-5 triangle. Radius 3 and height 4 give slant height 5, volume 12π ≈
    // 37.7 and lateral area 15π ≈ 47.1.
    descriptions.insert(QStringLiteral("Cone"),
        QStringLiteral("A right circular cone joins a circular base of radius r to an apex at height h above "
                       "its centre. Its slant height, from the rim to the apex, is s = √(r² + h²). The "
                       "lateral surface is x = (1 − t)·r·cos θ, y = t·h, z = (1 − t)·r·sin θ for t ∈ [0, 1] "
                       "and θ ∈ [0, 2π]. The apex is a singular point: every line of the surface meets there "
                       "and the normal is undefined, so a mesh fans its triangles into one vertex. The "
                       "volume is πr²h/3 and the lateral area πrs. Cones model funnels, spikes, roofs and "
                       "lamp shades."));
    // The formula stays inline because the paragraph may not contain line breaks. Traced with 2 by
    // 3 segments: 3·4 = 12 vertices and 2·6 = 12 triangles. A single segment each way gives 4
    // vertices and 2 triangles.
    descriptions.insert(QStringLiteral("Plane"),
        QStringLiteral("The subdivided plane is a flat rectangle of a given width and height divided into a "
                       "regular grid of quads, each split into two triangles: w by h segments give (w + 1)(h "
                       "+ 1) vertices and 2wh triangles. On its own it is the simplest surface, with one "
                       "constant normal and a direct UV mapping, but its vertex density is what makes it "
                       "useful, since displacement, noise and wave modifiers need vertices to move. It is "
                       "the usual start for terrain from height maps, water, cloth, floors and backdrops, "
                       "and a clean test bed for any deformation."));
    // The subscript and Greek characters are part of the literal, so the file must be saved and
    // compiled in an encoding that keeps them. With ε₁ = ε₂ = 1 the exponents reduce to 2 and 1,
    // leaving x²/a² + y²/b² + z²/c² = 1, the ellipsoid named in the text.
    descriptions.insert(QStringLiteral("Superellipsoid"),
        QStringLiteral("A superellipsoid is a superquadric, the solid bounded by (|x/a|^(2/ε₂) + "
                       "|y/b|^(2/ε₂))^(ε₂/ε₁) + |z/c|^(2/ε₁) = 1. Its signed-power form x = "
                       "a·cos^ε₁η·cos^ε₂ω, y = b·cos^ε₁η·sin^ε₂ω, z = c·sin^ε₁η is easy to tessellate. The "
                       "exponent ε₁ sets the squareness from pole to pole and ε₂ the squareness around the "
                       "equator. With both equal to 1 it is an ellipsoid; towards 0 it becomes a rounded "
                       "box, at 2 an octahedral diamond, and above 2 its sides pinch into star shapes. One "
                       "formula covers pills, cushions, dice, pebbles and machine parts."));
    // The signed power keeps the sign of the cosine. cos = −0.5 with ε = 2 gives −0.25, where a
    // plain square would give +0.25 and fold the far half of the ring onto the near half.
    descriptions.insert(QStringLiteral("Supertoroid"),
        QStringLiteral("A supertoroid is the superquadric relative of the torus. With major radius R, minor "
                       "radius r and squareness exponents ε₁ for the tube section and ε₂ for the ring, its "
                       "surface is x = (R + r·cos^ε₁v)·cos^ε₂u, y = (R + r·cos^ε₁v)·sin^ε₂u, z = r·sin^ε₁v, "
                       "where cos^ε stands for the signed power sgn(cos)·|cos|^ε. Exponents of 1 give the "
                       "ordinary torus; smaller ones square off the section and the ring into a rounded "
                       "frame, 2 gives diamond sections and larger values pinched stars. It models picture "
                       "frames, gaskets, handles, rings and tyres."));
    // Keys match exactly, case and spaces included. Looking up "teapot" finds nothing, and
    // QMap::value then yields an empty QString rather than this paragraph.
    descriptions.insert(QStringLiteral("Teapot"),
        QStringLiteral("The teapot is the classic test model of computer graphics. In 1975 a researcher at "
                       "the University of Utah sketched a real teapot on graph paper and described it with "
                       "bicubic Bézier patches for the body, lid, knob, spout and handle; the familiar data "
                       "set has 32 of them. Shared freely, it became a standard scene: its convex and "
                       "saddle-shaped regions, a handle with a hole and a spout that meets the body test "
                       "shading, texturing, shadows and patch tessellation in one small object. This version "
                       "builds the same parts from revolved and bent primitives scaled together."));
    // The space is part of the key, so the caller's display name must be "Oil Tank" with that
    // single space.
    descriptions.insert(QStringLiteral("Oil Tank"),
        QStringLiteral("An oil tank is a cylindrical storage vessel of the kind seen in refineries, depots "
                       "and farms. The shell is a cylinder of rolled steel plate. Pressurised and smaller "
                       "vessels close it with domed heads, hemispherical, ellipsoidal or torispherical, "
                       "because a curved head carries internal pressure far better than a flat plate; large "
                       "atmospheric tanks stand on a ring foundation instead. Small tanks rest on legs or "
                       "saddles, bands stiffen the shell, and the fittings include manways, nozzles, vents, "
                       "gauges and ladders. This model has flattened domes, four legs and six bands, for "
                       "plant layouts, industrial scenes and props."));
    // "GeoSphere" and "Geodesic Sphere" are distinct keys with separate texts. For s = 1 the
    // counts are 80 triangles and 42 vertices. For s = 2 they are 320 and 162.
    descriptions.insert(QStringLiteral("GeoSphere"),
        QStringLiteral("A GeoSphere starts from an icosahedron, splits every triangle into four at its edge "
                       "midpoints and moves each new vertex out onto the sphere. After s levels it has 20·4ˢ "
                       "triangles and 10·4ˢ + 2 vertices, all of nearly equal size with no crowded poles, so "
                       "it shades evenly and deforms uniformly; only twelve vertices keep five neighbours "
                       "instead of six."));
    // Traced with R = 2 and r = 1: wall thickness 1 and annulus area π(4 − 1) = 3π ≈ 9.42.
    descriptions.insert(QStringLiteral("Tube"),
        QStringLiteral("A tube is a hollow cylinder: an outer and an inner cylindrical wall of the same "
                       "height, closed by ring-shaped caps at both ends. The wall thickness is the "
                       "difference of the two radii, and the cross-section is an annulus of area π(R² − r²). "
                       "Tubes model pipes, sleeves, bushings, straws and rings; a thin wall gives a shell "
                       "for 3D printing."));
    // Base side 2 and height 1 give volume 4/3 and slant height √(1 + 1) = √2 ≈ 1.41.
    descriptions.insert(QStringLiteral("Pyramid"),
        QStringLiteral("A square pyramid joins the four edges of a square base to one apex above its centre: "
                       "five faces (the base and four triangles), eight edges and five vertices. For base "
                       "side a and height h its volume is a²h/3, and each triangular face has slant height "
                       "√(h² + a²/4). It models monuments, roofs, spires, obelisk tips, markers and crystal "
                       "points."));
    // By the text, 4, 8, 12 and 20 faces select their solids. A count of 6 or any unlisted count
    // such as 10 gives the cube. Two levels of fourfold splitting turn an icosahedron's 20
    // triangles into 320.
    descriptions.insert(QStringLiteral("Hedra"),
        QStringLiteral("Hedra builds a Platonic solid chosen by its face count: 4 gives the tetrahedron, 8 "
                       "the octahedron, 12 the dodecahedron and 20 the icosahedron, while any other count "
                       "falls back to the cube with its 6 faces. The radius scales the solid, and each "
                       "subdivision level then splits every triangle into four at its edge midpoints, adding "
                       "detail for smoothing or deformation."));
    // Per the text, (4, 6) has gcd 2 and so gives a two-loop link. Swapping to (3, 2) still gives
    // the trefoil.
    descriptions.insert(QStringLiteral("Torus Knot"),
        QStringLiteral("A (p, q) torus knot is a closed curve on a torus that winds p times around the "
                       "ring's central axis and q times around the tube. For coprime p and q it is a knot, "
                       "otherwise a link of gcd(p, q) loops; (2, 3) is the trefoil and (2, 5) the "
                       "cinquefoil, and (p, q) and (q, p) give the same knot. A tube swept along it makes "
                       "knotwork, jewellery and shading tests."));
    // Traced with r = 1 and a = 2: π(4/3 + 2) = 10π/3 ≈ 10.47. When a = 0 the formula reduces to
    // the sphere's 4π/3.
    descriptions.insert(QStringLiteral("Capsule"),
        QStringLiteral("A capsule is a cylinder closed by two hemispherical caps of the same radius, so its "
                       "surface is the set of points at distance r from a line segment. Its volume is "
                       "πr²(4r/3 + a) for a straight part of length a. Because the distance to a segment is "
                       "cheap to compute, capsules are standard collision shapes for characters and limbs, "
                       "and also model pills."));
    // Two cones of base radius r and height h give a total volume of 2πr²h/3, twice that of one
    // cone.
    descriptions.insert(QStringLiteral("Spindle"),
        QStringLiteral("A spindle is a double cone: two equal right circular cones joined base to base on a "
                       "common axis, tapering to a point at each end. Its profile is a rhombus turned about "
                       "its long diagonal. The shape recurs in turned work from the lathe, in spinning tops, "
                       "bobbins, spindles and finials, and in gem cuts and stylised crystals."));
    // The hyphen is part of the key, so "L-Ext" and "L Ext" would be two separate entries.
    descriptions.insert(QStringLiteral("L-Ext"),
        QStringLiteral("L-Ext extrudes an L-shaped profile, two perpendicular legs of one thickness meeting "
                       "at a corner, along a depth. It is the section of an angle: steel and aluminium "
                       "angles serve as brackets, lintels, frame edges, shelf supports and bracing in "
                       "trusses and towers. Width, height, thickness and depth give equal-leg or unequal-leg "
                       "angles of any size."));
    // As with "L-Ext", the key must match the caller's name character for character, hyphen
    // included.
    descriptions.insert(QStringLiteral("C-Ext"),
        QStringLiteral("C-Ext extrudes a C-shaped channel: a web joining two parallel flanges, all of one "
                       "thickness, open on one side. It is the section of a channel or C-purlin; channels "
                       "serve as beams, purlins, rails, wall studs and trims, and the flat back of the web "
                       "bolts easily to a surface. Width sets the flange length and height the overall depth "
                       "of the web."));
    // The text treats a fillet radius of zero as the plain n-sided prism, so there is no separate
    // prism-with-corners case to describe.
    descriptions.insert(QStringLiteral("Gengon"),
        QStringLiteral("A gengon is a prism on a regular polygon of n sides whose vertical side edges are "
                       "rounded by fillets: each sharp corner is replaced by a circular arc of the fillet "
                       "radius, drawn with a number of fillet segments. With no fillet it is a plain n-sided "
                       "prism. Gengons suit bolts, nuts, columns, knobs, bottles, pencils and housings."));
    // Traced with R = 2, A = 0.5 and k = 3: the distance from the axis runs between 1.5 and 2.5
    // with three crests. A whole k makes the wave close on itself at θ = 2π.
    descriptions.insert(QStringLiteral("RingWave"),
        QStringLiteral("RingWave is a torus whose distance from the axis is modulated by a sine wave around "
                       "the ring: r(θ) = R + A·sin(kθ), so k whole waves of amplitude A run around the "
                       "circumference while the tube keeps its thickness. The result is a scalloped or wavy "
                       "ring for decorative rims, jewellery, trims, moulds, crowns and stylised ripples on a "
                       "band."));
    // The degree sign is a non-ASCII character in the literal. A bend of 180° brings the tube's
    // end back parallel to its start, pointing the other way.
    descriptions.insert(QStringLiteral("Hose"),
        QStringLiteral("A hose is a tube whose centre line follows a circular arc instead of a straight "
                       "line. The bend angle sets how far round the arc it goes, from a gentle curve up to "
                       "180°, a full U-turn, while the length and radius set the size of the tube. Bent "
                       "tubes model hoses, pipe elbows, cables, handrails, tentacles and flexible "
                       "connectors, and can be chained into longer runs."));
    // For a hexagonal base, n = 6 gives 8 faces, 18 edges and 12 vertices. For a triangular base
    // it gives 5, 9 and 6. Both satisfy V − E + F = 2.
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
    // The comment groups above only order the source. QMap iterates by key, so entries from
    // different groups interleave, and "Möbius Strip" sorts after every plain ASCII key starting
    // with "M".
    descriptions.insert(QStringLiteral("Octahedron"),
        QStringLiteral("The regular octahedron has eight equilateral triangular faces, twelve edges and six "
                       "vertices, four faces meeting at each vertex. Its vertices can sit at (±1, 0, 0), (0, "
                       "±1, 0) and (0, 0, ±1), the unit ball of the taxicab distance. It is dual to the "
                       "cube, joining the centres of its faces, and shares its octahedral symmetry of order "
                       "48; its dihedral angle is arccos(−1/3) ≈ 109.47°. Octahedra occur as natural "
                       "crystals of fluorite, magnetite and diamond, in molecules such as sulfur "
                       "hexafluoride and as the eight-sided die."));
    // φ ≈ 1.618. Three cyclic placements of (0, ±1, ±φ) times four sign choices give the twelve
    // vertices.
    descriptions.insert(QStringLiteral("Icosahedron"),
        QStringLiteral("The regular icosahedron has twenty equilateral triangular faces, thirty edges and "
                       "twelve vertices, five faces meeting at each vertex. Its vertices are the cyclic "
                       "permutations of (0, ±1, ±φ), with the golden ratio φ = (1 + √5)/2. It is dual to the "
                       "dodecahedron, shares its icosahedral symmetry of order 120, and has a dihedral angle "
                       "of about 138.19°. Of all the Platonic solids it is the most sphere-like, with the "
                       "largest volume for a given surface area, and its evenly spread vertices make it the "
                       "usual seed of geodesic spheres. It shapes virus capsids and the twenty-sided die."));
    // Eight cube corners plus twelve golden-ratio points make twenty vertices. Twelve pentagons
    // drawn as three triangles each make the 36 triangles in the text.
    descriptions.insert(QStringLiteral("Dodecahedron"),
        QStringLiteral("The regular dodecahedron has twelve regular pentagonal faces, thirty edges and "
                       "twenty vertices, three faces meeting at each vertex. Eight of its vertices are the "
                       "corners (±1, ±1, ±1) of a cube; the rest are built with the golden ratio φ, which "
                       "runs through its proportions. It is dual to the icosahedron, sharing its icosahedral "
                       "symmetry of order 120, and its dihedral angle is about 116.57°. It is the "
                       "twelve-sided die, and the pyritohedron of pyrite crystals is a near relative. Here "
                       "each pentagon is drawn as three triangles, 36 in all."));
    // For k = 3: 20·64 = 1280 triangles, 10·64 + 2 = 642 vertices and 1920 edges. Then V − E + F =
    // 642 − 1920 + 1280 = 2, the value for any closed surface like the sphere.
    descriptions.insert(QStringLiteral("Geodesic Sphere"),
        QStringLiteral("A geodesic sphere approximates a sphere by nearly equal triangles. It starts from an "
                       "icosahedron, whose twelve vertices are already spread evenly. Each face is divided "
                       "into smaller triangles, the frequency counting how many parts every edge is cut "
                       "into, and each new vertex is projected radially onto the sphere, so the triangles "
                       "stay even with no crowded poles. Splitting at edge midpoints doubles the frequency "
                       "per level, so the triangle count grows fourfold: 20, 80, 320, 1280, or 20·4ᵏ after k "
                       "levels, with 10·4ᵏ + 2 vertices. Twelve vertices keep five neighbours and all others "
                       "have six. Domes, radomes and climbing frames use it for its strength per weight."));

    // Parametric surfaces
    descriptions.insert(QStringLiteral("Spiral Sphere"),
        QStringLiteral("Spiral Sphere modulates the radius of a sphere with a sine term that follows a "
                       "spiral. For a point at azimuth θ around the axis and height y, the radius becomes "
                       "R·(1 + 0.1·sin(kθ + πTy/R)). The kθ term wraps k ridges around the axis, and the "
                       "height term advances their phase by 2πT from pole to pole, so the ridges twist into "
                       "spiral bands, more tightly for a larger T. An amplitude of one tenth of the radius "
                       "keeps the shape close to a sphere. With k = 0 they become stacked rings. It suits "
                       "ornaments, seed heads, turned vases, lamp shades and studies of displacement on "
                       "curved surfaces."));
    // Traced with w = 1: at u = 2π the section has turned by a full 2π, so the last ring meets the
    // first and the seam closes. With w = 0.5 the last ring is turned by π against the first.
    descriptions.insert(QStringLiteral("Twisted Torus"),
        QStringLiteral("A twisted torus turns the tube's cross-section as it travels around the ring. With u "
                       "the angle around the major circle and v the angle around the tube, the tube angle is "
                       "shifted by w·u: x = (R + r·cos(v + wu))·cos u, y = r·sin(v + wu), z = (R + r·cos(v + "
                       "wu))·sin u. On a round tube the surface stays a torus and the twist shows in the "
                       "mesh lines, which spiral around it; it becomes visible in the shape once the section "
                       "is not round, or the surface is textured or displaced. A whole-number twist closes "
                       "the seam, while other values leave the last ring turned against the first. It makes "
                       "ropes and spiral rings."));
    // Traced with A = 1, k₁ = k₂ = 1 and both phases 0: y = 1 at x = z = π/2 and y = −1 at x =
    // π/2, z = 3π/2. The height is zero along every line x = nπ or z = nπ, the axis-parallel nodal
    // lines.
    descriptions.insert(QStringLiteral("Wave Surface"),
        QStringLiteral("The wave surface is a height field whose height is a product of sines: y = A·sin(k₁x "
                       "+ φ₁)·sin(k₂z + φ₂). The amplitude A sets the peak height, the spatial frequencies "
                       "k₁ and k₂ (2π over the wavelength) set how many crests fit along each axis, and the "
                       "phases φ₁ and φ₂ shift the pattern; a phase of π/2 turns a sine into a cosine. The "
                       "product gives an egg-crate grid of alternating peaks and pits whose nodal lines run "
                       "parallel to the axes, whereas the nodal lines of a sum run diagonally. Such surfaces "
                       "model ripples, corrugated sheets, the standing waves of a rectangular drum and test "
                       "terrain."));
    // Pitch 2 and 5 turns give a length of 10. Coil radius 5 with wire radius 0.5 gives D = 10 and
    // d = 1, an index of 10, inside the usual 4 to 12. With d = 1, a pitch of 2 keeps a gap of 1
    // between the coils.
    descriptions.insert(QStringLiteral("Spring"),
        QStringLiteral("A coil spring is a helix swept by a circular cross-section. The centre line is x = "
                       "R·cos t, y = pt/2π, z = R·sin t, with coil radius R and pitch p, the rise per turn; "
                       "a circle of wire radius r travels along it, and n turns give a length of p·n. The "
                       "wire diameter d is 2r and the coil diameter D is 2R; the spring index D/d, usually 4 "
                       "to 12, governs stiffness and ease of winding, and a compression spring's rate is k = "
                       "Gd⁴/(8D³n). A pitch above the wire diameter keeps the coils apart, and one equal to "
                       "it gives a closed coil. Compression, extension and torsion springs and helical ramps "
                       "share this form."));
    // The ratio is written with spaced colons so it reads as a ratio in the tool tip. Traced with
    // 1 : 2 : 3: the curve closes after t = 2π, and every coordinate stays within [−1, 1].
    descriptions.insert(QStringLiteral("Lissajous"),
        QStringLiteral("A Lissajous curve traces three perpendicular simple harmonic oscillations at once: x "
                       "= sin(at + δ₁), y = sin(bt + δ₂), z = sin(ct + δ₃). The frequency ratios a : b : c "
                       "decide its shape: whole-number ratios give a closed curve that repeats after one "
                       "period, with more lobes as the numbers grow, while an irrational ratio never closes "
                       "and gradually fills its box. The phases δ tilt and open the loops; in the plane, a 1 "
                       ": 1 ratio gives a line, an ellipse or a circle as the phase goes from 0 to π/2. The "
                       "curve stays inside the cube [−1, 1]³. Swept by a tube, Lissajous figures make "
                       "sculptural loops, jewellery and knots."));
    // k = 3 gives 3 petals and k = 2 gives 4. For k = 3/2, n = 3 and d = 2 are not both odd, so by
    // the text the curve closes after 2π·2 = 4π with 2·3 = 6 petals.
    descriptions.insert(QStringLiteral("Rose"),
        QStringLiteral("A rose, or rhodonea curve, is the polar curve r = a·cos(kθ). For a whole number k it "
                       "has k petals when k is odd and 2k petals when k is even, so three petals come from k "
                       "= 3 and four from k = 2. For k = n/d in lowest terms the curve closes after θ runs "
                       "through πd when n and d are both odd, giving n petals, and otherwise through 2πd, "
                       "giving 2n petals; an irrational k never closes and fills a disc. In three dimensions "
                       "a rose can be swept by a tube, lifted by a height function or spun into petal "
                       "surfaces, giving flowers, rosettes, ornaments and medallions. Every rose is a "
                       "special hypotrochoid."));
    // Traced with r = 1 and c = 1: curvature and torsion both equal 1/(1 + 1) = 0.5, and the pitch
    // is 2π ≈ 6.28. Negating c flips the handedness but leaves κ unchanged.
    descriptions.insert(QStringLiteral("Helix"),
        QStringLiteral("A circular helix winds around a cylinder at a constant slope: x = r·cos t, y = ct, z "
                       "= r·sin t, with radius r and a pitch, the rise per full turn, of 2πc. Its curvature "
                       "κ = r/(r² + c²) and torsion τ = c/(r² + c²) are both constant, and apart from lines "
                       "and circles it is the only curve with that property; the sign of c decides whether "
                       "it is right- or left-handed. Its tangent keeps a fixed angle to the axis; unrolled "
                       "with its cylinder it is a straight line. Helices occur in DNA, in the α-helix of "
                       "proteins, in screw threads, springs and climbing plants, and in the path of a "
                       "charged particle in a magnetic field."));
    // Pappus traced: a vertical profile of length 2 at distance 1 from the axis gives area 2π·1·2
    // = 4π. That matches the lateral surface of a cylinder with r = 1 and h = 2 from the
    // "Cylinder" entry.
    descriptions.insert(QStringLiteral("Lathe"),
        QStringLiteral("Lathe modelling builds a surface of revolution by turning a profile curve about an "
                       "axis, as a lathe turns a workpiece. A profile point at radius ρ(t) and height h(t) "
                       "sweeps the circle x = ρ(t)·cos θ, y = h(t), z = ρ(t)·sin θ for θ ∈ [0, 2π]; the "
                       "number of angular segments sets how smooth the result looks. Meridians keep the "
                       "profile's shape and parallels are circles. By the theorem of Pappus the area is the "
                       "profile length L times the path of its centroid, 2π·ρ̄·L. A profile that touches the "
                       "axis closes the surface there. Vases, bottles, glasses, chess pieces, columns and "
                       "lamp bases are all made this way."));
    // At v = 0.5 the ruled loft gives the average of matching points of the two profiles. A point
    // at distance 1 from the axis on C₀ and its match at distance 3 on C₁ meet at distance 2.
    descriptions.insert(QStringLiteral("Loft"),
        QStringLiteral("Lofting, or skinning, builds a surface through a series of cross-section curves "
                       "placed along a path, as ship and aircraft builders once laid out hulls and fuselages "
                       "from station curves drawn full size on a loft floor. Matching points of successive "
                       "profiles are joined; the simplest, a ruled loft between two profiles C₀ and C₁, is "
                       "S(u, v) = (1 − v)·C₀(u) + v·C₁(u), a straight blend as v runs from 0 to 1. With more "
                       "sections, splines through corresponding points give a smooth skin. The profiles need "
                       "the same number of points and matching start points, or the skin twists. Lofts make "
                       "hulls, wings, bottles, ducts and circle-to-square transitions."));

    // Topology
    descriptions.insert(QStringLiteral("Möbius Strip"),
        QStringLiteral("The Möbius strip is the band made by giving a strip of paper a half twist before "
                       "joining its ends. It has only one side and only one edge: a line drawn along its "
                       "middle returns to its start on the seemingly other side, and its boundary is a "
                       "single closed curve. It is the simplest non-orientable surface, with Euler "
                       "characteristic 0, and can be written x = (R + s·cos(u/2))·cos u, y = (R + "
                       "s·cos(u/2))·sin u, z = s·sin(u/2) for u ∈ [0, 2π] and s ∈ [−w/2, w/2]. Cutting it "
                       "along the middle gives one longer band with two full twists rather than two strips; "
                       "cutting at a third of its width gives two linked bands. It appears in conveyor belts "
                       "that wear evenly, in sculpture and in the recycling symbol."));
    // The stated tube radius 4(1 − ½cos u) is 2 at u = 0 and 6 at u = π, so the surface is narrow
    // at one end and wide at the other. The centre curve at u = 0 is (6, 0).
    descriptions.insert(QStringLiteral("Klein Bottle"),
        QStringLiteral("The Klein bottle is a closed surface with no inside and no outside: like the Möbius "
                       "strip it is non-orientable, but it has no boundary; gluing two Möbius strips along "
                       "their edges gives one. It cannot be embedded in ordinary space; the familiar bottle "
                       "is an immersion in which the neck passes through the wall, so the surface meets "
                       "itself along a circle. In four dimensions it fits without self-intersection. Its "
                       "Euler characteristic is 0, and it is the connected sum of two projective planes. The "
                       "bottle shape is traced by a circle of radius 4(1 − ½cos u) whose centre follows the "
                       "curve (6·cos u·(1 + sin u), 16·sin u) as u runs once around."));
    // Traced at t = 0 the formula gives (0, 1 − 2, 0) = (0, −1, 0). Because the curve is chiral,
    // negating z gives the mirror-image trefoil, a different knot and not a rotation of this one.
    descriptions.insert(QStringLiteral("Trefoil Knot"),
        QStringLiteral("The trefoil is the simplest nontrivial knot: it cannot be undone without cutting, "
                       "and its crossing number is three, the fewest of any knot other than the unknot. It "
                       "is the (2, 3) torus knot, and a standard parametric form is x = sin t + 2·sin 2t, y "
                       "= cos t − 2·cos 2t, z = −sin 3t for t ∈ [0, 2π]. It is chiral: the left-handed and "
                       "right-handed trefoils are mirror images that no deformation turns into each other, "
                       "as the Jones polynomial shows. Its usual diagram has threefold symmetry. The trefoil "
                       "appears in knotwork, the triquetra, heraldry, logos and knotted molecules, and a "
                       "tube swept along it is a classic sculpture."));
    // Traced at t = 0 the formula gives ((2 + 1)·1, 0, 0) = (3, 0, 0). The volume figure 2.0299 is
    // given to four decimals only.
    descriptions.insert(QStringLiteral("Figure-Eight Knot"),
        QStringLiteral("The figure-eight knot is the only knot with crossing number four, the next simplest "
                       "after the trefoil. Unlike the trefoil it is achiral, or amphichiral: it can be "
                       "deformed into its own mirror image, so there is just one figure-eight knot rather "
                       "than a left and a right one. It is not a torus knot but a hyperbolic knot, and its "
                       "complement has the smallest hyperbolic volume of any knot, about 2.0299. A standard "
                       "parametric form is x = (2 + cos 2t)·cos 3t, y = (2 + cos 2t)·sin 3t, z = sin 4t for "
                       "t ∈ [0, 2π]. Climbers and sailors tie it as a stopper knot and as the figure-eight "
                       "loop, and swept by a tube it makes a compact, symmetric sculpture, pendant or bead."));
    // Traced on the first curve: t = 0 gives x = 0 and y = 13 − 5 − 2 − 1 = 5, the dip at the top.
    // t = π gives y = −13 − 5 + 2 − 1 = −17, the point at the bottom. The cardioid has r = 0 at θ
    // = π/2, its cusp.
    descriptions.insert(QStringLiteral("Heart"),
        QStringLiteral("Heart shapes have several exact descriptions. The best-known parametric heart curve "
                       "is x = 16·sin³t, y = 13·cos t − 5·cos 2t − 2·cos 3t − cos 4t for t ∈ [0, 2π], a "
                       "rounded heart with a sharp point at the bottom and a dip at the top. The cardioid r "
                       "= 1 − sin θ, traced by a point on a circle rolling around an equal circle, is a "
                       "simpler, rounder heart. An implicit heart curve is (x² + y² − 1)³ − x²y³ = 0, and "
                       "the heart surface (x² + 9y²/4 + z² − 1)³ − x²z³ − 9y²z³/80 = 0 extends it to a "
                       "solid. A curve can be swept by a tube, as here, or extruded, inflated or revolved "
                       "into a solid, for greeting cards, jewellery, logos, icons and ornaments."));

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
    // The parentheses are part of the key, which keeps this surfel entry apart from "Gyroid
    // (Marching Cubes)". Every term of the level-set formula vanishes at the origin, so f = 0
    // there and the surface passes through it.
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
    // Traced: f = 3 at the origin and −3 at (π, π, π), so the zero level separates those two
    // points. The text gives |t| = 1 as the level at which the necks pinch off.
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
    // Traced: at the origin 3·3 + 4·1 = 13, and at (π, π, π) 3·(−3) + 4·(−1) = −13. The zero level
    // therefore lies between the cell centre and the opposite corner.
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
    // Traced with c = 1: the pitch is 2π, so after one full turn of θ the ruling line has risen by
    // about 6.28. Letting ρ take negative values covers the whole line through the axis rather
    // than a half.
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
    // Traced with c = 1: the waist radius is 1 at z = 0, and at z = 1 the radius is cosh 1 ≈
    // 1.543. The separation limit of about 1.33 is given relative to the ring radius.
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
    // The condition is written as "below 3" because of the rich-text rule above. Traced: (0, √3)
    // gives y = √3 − 3√3/3 = 0 and z = −3, and (0, −√3) gives the same point (0, 0, −3), so the
    // two parameter points meet.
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
    // 256 = 2⁸, one sign pattern for each combination of the eight cube corners. With n cubes per
    // side there are n³ cubes, so doubling n costs about eight times the samples, the cubic cost
    // the text mentions.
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
    // The offset rule matches the surfel entry: the text gives the pinch-off at |t| = 1, where the
    // cos sum could otherwise reach the range ±3 at cell centres and corners. As with the gyroid,
    // 256 cases come from the eight corner signs.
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
    // At the origin f = 13 − t, so any offset t below 13 keeps that sample positive. The text
    // notes that the narrow tubes need finer grids than the gyroid or P surface to stay joined.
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

    // Organic forms
    descriptions.insert(QStringLiteral("Nautilus Shell"),
        QStringLiteral("The nautilus shell grows along a logarithmic spiral, r = a·e^(bθ), the curve whose "
                       "tangent meets the radius at a constant angle; for that reason it is also called the "
                       "equiangular spiral. Each turn is the previous one scaled by the same factor e^(2πb), "
                       "so the shell is self-similar: the animal lives in its newest chamber and seals off "
                       "the old ones with septa, adding chambers of the same shape but ever larger size, so "
                       "the shell keeps its form as it grows. The spiral is often said to follow the golden "
                       "ratio, but real nautilus shells widen by a factor of about 3 per whorl, while the "
                       "golden spiral, which grows by φ ≈ 1.618 every quarter turn, widens by φ⁴ ≈ 6.85 per "
                       "turn. The same growth shapes ammonites, horns and claws. A model sweeps a circular "
                       "section whose radius is proportional to r along the spiral, as done here."));
    // A whorl that widens threefold per turn matches the logarithmic spiral r = a·e^(bθ) of the
    // nautilus entry with b = ln 3/(2π) ≈ 0.175, because e^(2πb) = 3.
    descriptions.insert(QStringLiteral("Conch Shell"),
        QStringLiteral("Conches, whelks and other sea snails grow by a conical helico-spiral: the opening of "
                       "the tube moves around an axis along a logarithmic spiral while sliding along that "
                       "axis, so each whorl is a larger copy of the one before, displaced along the axis, "
                       "and the coils wrap into a cone that ends in a pointed spire. A classic model "
                       "describes any coiled shell by a few numbers, the rate at which the whorl expands per "
                       "turn, its distance from the axis and its translation along it, together with the "
                       "shape of the generating curve; varying them reproduces snails, conches, cone shells "
                       "and turret shells, and with no translation the flat coils of the nautilus and "
                       "ammonites. The growth is self-similar, so the shell keeps its shape while growing. "
                       "This version shares the nautilus shell's generator with its own defaults, a flat "
                       "spiral."));
    // Traced: 360·(1 − 1/1.618) ≈ 137.5°. Seed 4 sits at 550°, which is 190° around, at radius
    // c·√4 = 2c. Seed 9 sits at radius 3c, so the seed density stays even.
    descriptions.insert(QStringLiteral("Flower"),
        QStringLiteral("Flowers arrange their parts by phyllotaxis, the pattern in which organs are placed "
                       "around a stem. In many plants each new petal, leaf or seed appears at the golden "
                       "angle, about 137.5°, from the one before, which is 360°·(1 − 1/φ) with φ the golden "
                       "ratio. Because φ is the number hardest to approximate by fractions, no two organs "
                       "line up, the packing stays even, and the spirals seen in sunflower heads and pine "
                       "cones come in consecutive Fibonacci numbers such as 34 and 55. A common model places "
                       "seed n at the angle n·137.5° and the radius c·√n. Petal counts are often Fibonacci "
                       "numbers too: lilies have 3, buttercups 5, many daisies 34. A petal is modelled as a "
                       "surface patch whose width follows a sine profile from base to tip and which bulges "
                       "along its midrib by a curvature term; here n such petals are spaced evenly around a "
                       "small central sphere."));
    // Traced: each level multiplies thickness by 0.7, so three levels down a branch is 0.343 as
    // thick. With up to four children per branch, depth 3 can end in at most 4³ = 64 tips before
    // the minimum radius stops it.
    descriptions.insert(QStringLiteral("Coral"),
        QStringLiteral("Branching corals grow as colonies of polyps laying down calcium carbonate, their "
                       "forms shaped by light, water flow and nutrients. Modellers imitate them in several "
                       "ways. Recursive branching, as here, splits each branch into a few thinner children "
                       "that lean in random directions: each cone-shaped branch ends where two to four new "
                       "ones start at random angles, each 0.7 times as thick, until the depth or a minimum "
                       "radius stops it. Diffusion-limited aggregation lets random walkers stick to a "
                       "growing cluster for fine dendritic fingers. Accretive growth adds layers to a "
                       "triangulated surface in proportion to its local exposure to nutrients, reproducing "
                       "the compact and branching forms of stony corals. Space colonisation grows branches "
                       "towards attractor points, L-systems apply rewriting rules, and reaction-diffusion "
                       "explains the meandering ridges of brain corals."));
    // The counts 7, 14, 32 and 230 are standard crystallographic totals. Here n sets the facets of
    // each ring, and the two apexes cap the ends as in a quartz point.
    descriptions.insert(QStringLiteral("Crystal"),
        QStringLiteral("Crystals are solids whose atoms repeat in a periodic lattice, and their flat faces "
                       "reflect that order. Every crystal belongs to one of seven crystal systems, "
                       "triclinic, monoclinic, orthorhombic, tetragonal, trigonal, hexagonal or cubic, set "
                       "by the shape of the unit cell; with centring they give the 14 Bravais lattices. The "
                       "symmetry of the outer form is one of 32 crystallographic point groups, which allow "
                       "only 1-, 2-, 3-, 4- and 6-fold rotation axes, and the full atomic arrangement is one "
                       "of 230 space groups. Faces follow lattice planes named by Miller indices (hkl), and "
                       "the slowest-growing faces dominate the final habit. A faceted model is built as a "
                       "convex polyhedron: here a ring of n facets around the axis, a second ring turned by "
                       "half a facet, and pyramidal caps meeting at two apexes, like a quartz point or a cut "
                       "gemstone."));
    // Traced with a = 0.5 and k = 1: r(1) = R/2, the linear half-width tip described at the end.
    // With the same a but k = 2, r(1) = R/4, the quicker concave thinning.
    descriptions.insert(QStringLiteral("Tentacle"),
        QStringLiteral("A tentacle is modelled as a stack of ring segments along a spine. The radius follows "
                       "a power law of the position along the length, r(t) = R·(1 − at)^k for t from 0 at "
                       "the base to 1 at the tip: k = 1 gives a straight, cone-like taper and larger k a "
                       "concave one that thins quickly, then draws out into a long, fine tip. The spine is a "
                       "smooth spline curve through a few control points, and each ring is set perpendicular "
                       "to its tangent with a frame that does not spin, while a twist term rotates the rings "
                       "progressively. Animating the control points, or a travelling wave along the spine, "
                       "gives the undulating motion of octopus and squid arms, muscular hydrostats without "
                       "bones that can bend, stretch and twist anywhere. Here the radius falls linearly to "
                       "half at the tip, the spine bows sideways in a sine arc and the rings twist by the "
                       "chosen amount."));
    // The last entry of the function, inserted under its display name like the others. The
    // space-colonisation steps describe general leaf modelling, while the closing sentence states
    // what this entry's geometry is: a domed, tapered blade with a midrib and paired side veins.
    descriptions.insert(QStringLiteral("Leaf Venation"),
        QStringLiteral("Leaf veins form a transport network that brings water in and carries sugars out, and "
                       "their patterns are modelled as growth towards attraction points. In the "
                       "space-colonisation model, sources of the hormone auxin scattered over the expanding "
                       "blade attract the nearest vein nodes within a radius of influence; each node grows "
                       "one step towards the mean direction of its sources, and a source is removed once a "
                       "vein comes close enough. Repeating this as the leaf expands yields open, tree-like "
                       "venation, and letting several veins approach one source closes loops, the reticulate "
                       "venation of most broad leaves; grasses have parallel veins instead. The order of "
                       "growth sets the hierarchy of midrib, secondary and finer veins. Here the blade is a "
                       "gently domed, tapered sheet and the veins are thin cylinders: a midrib along the "
                       "blade and pairs of side veins thinning towards the margin at evenly spaced levels."));
}
