/*
 * Fills a map supplied by the caller, keyed by display name, with a help text for each of twelve
 * architectural, mechanical and structural forms. Keys are matched exactly, so a lookup must use
 * the same spelling, spaces and capitals included. QMap::insert replaces the value of a key that
 * is already present, so a name inserted again elsewhere keeps whichever text was inserted last.
 * The map is not cleared first, and QMap keeps its keys sorted, so the order of the calls does not
 * change iteration order. Each text is one literal that the compiler joins from adjacent pieces,
 * so every piece but the last ends with a space to keep words apart.
 */
#include "algorithms/AlgorithmDescriptions.h"

// Help texts of the architectural, mechanical and structural forms, in type order.
void addStructureDescriptions(QMap<QString, QString>& descriptions)
{
    // Architectural
    descriptions.insert(QStringLiteral("Building"),
        QStringLiteral("Procedural massing generates a building's overall volume from a few rules "
                       "before any detail is designed. A footprint is extruded floor by floor, each "
                       "storey typically 3 to 4 m from floor to floor, with the ground floor often "
                       "taller for lobbies and shops. Setbacks step the upper floors back from the "
                       "street line or taper the tower, a device zoning codes introduced to let "
                       "daylight reach the street, which also cuts wind loads and gives the tiered "
                       "skyline. At the centre a service core gathers lifts, stairs, shafts and "
                       "toilets; in tall buildings its concrete walls also act as the main spine "
                       "that resists wind and earthquakes. Columns stand on a regular structural "
                       "grid, usually spaced 6 to 9 m apart, which fixes the bays, the spans of the "
                       "floor slabs and the rhythm of the facade. Massing models let designers "
                       "compare floor area, height, daylight and shadows across many variants "
                       "quickly."));
    // The duality in this text trades dimensions so that each pair adds up to three: a tetrahedron
    // (3) gives a vertex (0), a triangle (2) gives an edge (1), and an edge (1) gives a face (2).
    // The four struts at each node follow from this. A node is the circumcentre of one
    // tetrahedron, and that tetrahedron has four triangular faces, each of which yields one
    // Voronoi edge.
    descriptions.insert(QStringLiteral("Voronoi Lattice"),
        QStringLiteral("A Voronoi lattice turns the cell edges of a 3D Voronoi diagram into struts. "
                       "Seeds are scattered at random through a volume; the Voronoi cell of a seed "
                       "is the region closer to it than to any other seed, and in 3D every cell is a "
                       "convex polyhedron. They are most easily found through the dual Delaunay "
                       "tetrahedralisation: each Delaunay tetrahedron's circumcentre gives a Voronoi "
                       "vertex, each Delaunay triangle a Voronoi edge joining the circumcentres of "
                       "its two tetrahedra, and each Delaunay edge a Voronoi face. Replacing every "
                       "Voronoi edge by a cylindrical strut gives an open-cell foam in which, for "
                       "random seeds, four struts meet at each node and a cell has about 15.5 faces "
                       "on average. Strut radius and seed density set the relative density and "
                       "stiffness, and Lloyd relaxation makes the cells more even. Such stochastic "
                       "lattices serve light 3D-printed parts, bone scaffolds and heat exchangers."));
    // Worked example for the formulas here, with side s = 2: the area is (3√3/2)·4 = 6√3 ≈ 10.39,
    // and neighbouring centres lie 2√3 ≈ 3.46 apart. In cube coordinates the six neighbours of (0,
    // 0, 0) are the permutations of (1, −1, 0), and each of them still sums to zero.
    descriptions.insert(QStringLiteral("Hexagonal Grid"),
        QStringLiteral("The regular hexagonal tiling is one of only three ways to tile the plane "
                       "with copies of a single regular polygon, alongside squares and equilateral "
                       "triangles; three hexagons meet at every vertex with angles of 120°. It is "
                       "also the most efficient: of all divisions of the plane into regions of equal "
                       "area, the hexagonal one has the least total perimeter, the honeycomb "
                       "conjecture proved by Thomas Hales in 1999. Every cell has exactly six "
                       "neighbours, all sharing a full edge and all at the same centre distance, √3 "
                       "times the side length, which suits game boards, maps, cellular networks and "
                       "simulations; cube coordinates (q, r, s) with q + r + s = 0 make neighbours "
                       "and distances easy to compute. A hexagon of side s has area (3√3/2)s². "
                       "Extruding the cells gives a prismatic honeycomb, the core of lightweight "
                       "sandwich panels and of the beehive."));
    // This entry gives no figures. The key contains a space and a capital P, and any lookup must
    // match both exactly.
    descriptions.insert(QStringLiteral("Facade Pattern"),
        QStringLiteral("A parametric facade divides a building's envelope into panels whose geometry "
                       "is computed from data rather than fixed. The most common driver is the sun: "
                       "a solar analysis over the year gives the radiation each panel receives, and "
                       "louvres, fins or perforations are deepened, rotated or closed where exposure "
                       "is high, typically on south and west faces, and opened where daylight and "
                       "views are wanted, reducing cooling loads and glare. Structural loads can "
                       "drive the pattern too: mullions thicken and a diagrid becomes denser where "
                       "wind pressures are greatest. The use behind the facade sets a third layer, "
                       "with more glazing for offices and public spaces and more closed panels for "
                       "storage, plant rooms or private areas, expressed through the window-to-wall "
                       "ratio. The rules are scripted so a change of input regenerates the whole "
                       "facade; fabrication constraints group the panels into a limited number of "
                       "types, and kinetic facades even adapt in real time."));
    // The remark that bracing turns bays into stiff triangles rests on a simple fact. A rectangle
    // with pinned corners can fold into a parallelogram, while one diagonal splits it into two
    // triangles, whose shape is fixed by their side lengths.
    descriptions.insert(QStringLiteral("Structural Frame"),
        QStringLiteral("A structural frame carries a building's loads through a skeleton of linear "
                       "members. Beams span horizontally between supports and carry floor and roof "
                       "loads mainly in bending; columns carry the accumulated loads down to the "
                       "foundations mainly in compression; diagonal braces resist horizontal loads "
                       "from wind and earthquakes by axial force, turning rectangular bays into "
                       "stiff triangles. Frames are classified by how they resist sideways forces. "
                       "Moment-resisting frames rely on rigid beam-column joints and keep bays open "
                       "but sway more; braced frames use X, chevron or single diagonals, and "
                       "eccentric bracing adds a link that yields in an earthquake; portal frames "
                       "with rigid knees span halls and sheds; space frames are 3D trusses for wide "
                       "roofs; tube and diagrid systems put the stiffness on the perimeter of "
                       "towers. Frames of steel, concrete or timber are analysed with the matrix "
                       "stiffness method."));

    // Mechanical
    descriptions.insert(QStringLiteral("Gear"),
        QStringLiteral("Most gears use the involute tooth profile, the curve traced by the end of a "
                       "taut string unwound from a circle called the base circle: for base radius ρ, "
                       "x = ρ(cos t + t sin t), y = ρ(sin t − t cos t). Two involute teeth touch "
                       "along a straight line of action tangent to both base circles, so the speed "
                       "ratio stays exactly constant while the teeth roll and slide, even if the "
                       "centre distance changes slightly. The pressure angle α, the angle between "
                       "the line of action and the tangent to the pitch circles, is standard at 20° "
                       "(14.5° in older designs); the base diameter is the pitch diameter times cos "
                       "α. Size is set by the module m: the pitch diameter is m times the tooth "
                       "count z, the addendum is m and the dedendum 1.25m. Meshing gears must share "
                       "module and pressure angle, and their ratio is z₂/z₁. With fewer than about "
                       "17 teeth at 20°, the cutter undercuts the tooth root."));
    // Worked example for M10 × 1.5 with one start: the lead equals the pitch, 1.5 mm, and H =
    // 0.866 × 1.5 ≈ 1.30 mm. The ISO pitch diameter is about 10 − 0.6495 × 1.5 ≈ 9.03 mm. That
    // gives tan λ = 1.5 / (π × 9.03) ≈ 0.053, so λ ≈ 3.0°, and the thread is self-locking once the
    // friction angle is larger than that.
    descriptions.insert(QStringLiteral("Threaded Bolt"),
        QStringLiteral("A screw thread is a helical ridge around a cylinder. The pitch P is the "
                       "axial distance between neighbouring crests, and the lead, the advance per "
                       "turn, equals the pitch times the number of starts. The major diameter is "
                       "measured over the crests, the minor diameter at the roots, and the pitch "
                       "diameter lies between them where ridge and groove are equally wide; the "
                       "helix angle λ there satisfies tan λ = lead / (π × pitch diameter). The "
                       "thread angle lies between the flanks: ISO metric and unified inch threads "
                       "use 60°, Whitworth threads 55°, and trapezoidal and Acme power-screw threads "
                       "30° and 29°. For a metric thread the sharp fundamental triangle has height H "
                       "= (√3/2)P ≈ 0.866P, and M10 × 1.5 denotes a 10 mm major diameter with a 1.5 "
                       "mm pitch. A thread is self-locking when the friction angle exceeds the helix "
                       "angle. In a model, the profile is swept along a helix and the end chamfered."));
    // Worked example for the 6204 figures quoted here: the pitch circle is about (20 + 47)/2 =
    // 33.5 mm. If the load is half the dynamic rating, so C/P = 2, the rated life is 2³ = 8
    // million revolutions for a ball bearing. A roller bearing would reach 2^(10/3) ≈ 10.1
    // million.
    descriptions.insert(QStringLiteral("Bearing"),
        QStringLiteral("A rolling-element bearing replaces sliding with rolling: balls or rollers "
                       "run in the raceways of two hardened rings, the inner race on the shaft and "
                       "the outer race in the housing. A cage, or retainer, keeps the rolling "
                       "elements evenly spaced so they do not rub on one another. Deep-groove ball "
                       "bearings take radial and moderate axial loads; angular-contact bearings take "
                       "combined loads; cylindrical, needle, tapered and spherical roller bearings "
                       "carry heavier loads, and thrust bearings purely axial ones. The key "
                       "dimensions are the bore d, the outside diameter D and the width B, with the "
                       "rolling elements on a pitch circle of about (d + D)/2: a 6204 bearing has a "
                       "20 mm bore, a 47 mm outside diameter and a width of 14 mm. The rated life in "
                       "millions of revolutions is (C/P)³ for ball bearings, where C is the dynamic "
                       "load rating and P the equivalent load; for roller bearings the exponent is "
                       "10/3."));

    // Structural
    descriptions.insert(QStringLiteral("Diamond Lattice"),
        QStringLiteral("The diamond cubic structure consists of two interpenetrating face-centred "
                       "cubic lattices, offset by a quarter of the cubic cell's body diagonal, (¼, "
                       "¼, ¼)a. Every site is bonded to four nearest neighbours at the corners of a "
                       "regular tetrahedron, with bond angles of arccos(−1/3) ≈ 109.47° and bond "
                       "length a√3/4. The conventional cubic cell holds 8 atoms, and as a packing of "
                       "touching spheres the structure fills only π√3/16 ≈ 34 % of space, far less "
                       "than the 74 % of the close packings; its space group is Fd3̄m. Carbon in "
                       "diamond (a ≈ 3.567 Å), silicon and germanium crystallise this way, hence its "
                       "importance in semiconductors. As an engineered strut lattice, with struts "
                       "along the bonds, its low coordination of four makes it bending-dominated: "
                       "compliant and energy-absorbing rather than stiff. Schwarz's D surface "
                       "divides space into two labyrinths whose centre lines form two "
                       "interpenetrating diamond networks."));
    // Worked example for the two laws here. Under Hagen–Poiseuille, doubling the radius at the
    // same pressure drop multiplies the flow by 2⁴ = 16. Under Murray's law, two equal branches of
    // radius 1 need a parent of radius ∛2 ≈ 1.26, because 1.26³ ≈ 1³ + 1³.
    descriptions.insert(QStringLiteral("Pipe Network"),
        QStringLiteral("Pipe networks distribute a fluid from a source to many consumers: water "
                       "mains, district heating, gas grids, irrigation, building services and, in "
                       "nature, blood vessels and plant veins. Tree-like layouts are cheapest, with "
                       "one path to every consumer, while looped layouts add redundancy so that a "
                       "broken pipe can be bypassed. Design is an optimisation: the layout seeks "
                       "short total length, via minimum spanning or Steiner trees, and pipe sizes "
                       "trade material cost against pumping energy. For laminar flow the "
                       "Hagen–Poiseuille law Q = πr⁴Δp / (8μL) makes resistance fall with the fourth "
                       "power of the radius, and minimising pumping power plus the cost of volume "
                       "gives Murray's law r₀³ = r₁³ + r₂³ at each branching, closely matched by "
                       "arteries. Turbulent head loss follows the Darcy–Weisbach equation h = "
                       "f(L/D)v²/(2g). Looped networks are solved by conserving flow at each "
                       "junction and head loss round each loop, classically by the Hardy Cross "
                       "method."));
    // Worked example of the Maxwell count quoted here. A single tetrahedron has b = 6 struts and j
    // = 4 nodes, so 6 − 3·4 + 6 = 0: it is just rigid. A cube frame has b = 12 and j = 8, so 12 −
    // 24 + 6 = −6 and it can fold, which is why simple cubic cells are compliant. Halving the
    // relative density halves the stiffness of a stretch-dominated lattice but quarters that of a
    // bending-dominated one.
    descriptions.insert(QStringLiteral("Lattice"),
        QStringLiteral("A periodic strut lattice repeats a unit cell in three directions, each cell "
                       "built from slender struts joined at nodes. Common unit cells include simple "
                       "cubic (struts along the cell edges), body-centred cubic (struts to the "
                       "centre), face-centred cubic, the octet truss, the Kelvin cell of the "
                       "truncated octahedron, diamond and rhombic dodecahedron. Their mechanical "
                       "behaviour depends on connectivity. By Maxwell's rule a pin-jointed 3D frame "
                       "with b struts and j nodes needs b − 3j + 6 ≥ 0 to be rigid, which in a "
                       "periodic lattice requires about twelve struts per node, as in the octet "
                       "truss. Such stretch-dominated lattices have stiffness proportional to "
                       "relative density ρ̄, whereas bending-dominated ones like the body-centred "
                       "cubic lattice scale with ρ̄² and are more compliant but absorb energy well. "
                       "For slender struts ρ̄ grows with the square of the strut radius over its "
                       "length. 3D printing builds graded lattices for light brackets, bone-ingrowth "
                       "implants and crash absorbers."));
}
