/*
 * Adds help texts for the parametric surfaces and the topology shapes to a caller-owned map, keyed
 * by display name. Both groups go through the one function, and the two inline headings only mark
 * where the topology entries begin. Each value is a single paragraph built from adjacent literals
 * joined at compile time. Because QMap::insert overwrites, a name that another group also inserts
 * keeps whichever text is added last. The map stays sorted by key, so the order of the inserts
 * does not affect iteration over it.
 */
#include "algorithms/AlgorithmDescriptions.h"

// Help texts of the parametric surfaces and topology, in type order.
void addParametricDescriptions(QMap<QString, QString>& descriptions)
{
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
    // Worked seam check for the quoted formula: after one trip around the ring, u = 2π, the tube
    // angle has shifted by 2πw. For w = 1 that is a full turn and the last ring meets the first.
    // For w = 0.5 it is π, so the last ring sits half a turn against the first.
    descriptions.insert(QStringLiteral("Twisted Torus"),
        QStringLiteral("A twisted torus turns the tube's cross-section as it travels around the ring. With u "
                       "the angle around the major circle and v the angle around the tube, the tube angle is "
                       "shifted by w·u: x = (R + r·cos(v + wu))·cos u, y = r·sin(v + wu), z = (R + r·cos(v + "
                       "wu))·sin u. On a round tube the surface stays a torus and the twist shows in the "
                       "mesh lines, which spiral around it; it becomes visible in the shape once the section "
                       "is not round, or the surface is textured or displaced. A whole-number twist closes "
                       "the seam, while other values leave the last ring turned against the first. It makes "
                       "ropes and spiral rings."));
    // The nodal lines sit where either sine is zero. With k₁ = 2 and φ₁ = 0, that happens every
    // π/2 along x, so the crests along x are π/2 apart and alternate in sign.
    descriptions.insert(QStringLiteral("Wave Surface"),
        QStringLiteral("The wave surface is a height field whose height is a product of sines: y = A·sin(k₁x "
                       "+ φ₁)·sin(k₂z + φ₂). The amplitude A sets the peak height, the spatial frequencies "
                       "k₁ and k₂ (2π over the wavelength) set how many crests fit along each axis, and the "
                       "phases φ₁ and φ₂ shift the pattern; a phase of π/2 turns a sine into a cosine. The "
                       "product gives an egg-crate grid of alternating peaks and pits whose nodal lines run "
                       "parallel to the axes, whereas the nodal lines of a sum run diagonally. Such surfaces "
                       "model ripples, corrugated sheets, the standing waves of a rectangular drum and test "
                       "terrain."));
    // Worked example for the quoted relations: pitch p = 2 and n = 5 turns give a length of 10.
    // Coil diameter D = 10 and wire diameter d = 2 give a spring index of 5, and since p equals d
    // the coils touch, forming a closed coil.
    descriptions.insert(QStringLiteral("Spring"),
        QStringLiteral("A coil spring is a helix swept by a circular cross-section. The centre line is x = "
                       "R·cos t, y = pt/2π, z = R·sin t, with coil radius R and pitch p, the rise per turn; "
                       "a circle of wire radius r travels along it, and n turns give a length of p·n. The "
                       "wire diameter d is 2r and the coil diameter D is 2R; the spring index D/d, usually 4 "
                       "to 12, governs stiffness and ease of winding, and a compression spring's rate is k = "
                       "Gd⁴/(8D³n). A pitch above the wire diameter keeps the coils apart, and one equal to "
                       "it gives a closed coil. Compression, extension and torsion springs and helical ramps "
                       "share this form."));
    // For a : b : c = 3 : 2 : 1, every coordinate has returned to its start by t = 2π, so the
    // curve closes after one period, as the text says of whole-number ratios.
    descriptions.insert(QStringLiteral("Lissajous"),
        QStringLiteral("A Lissajous curve traces three perpendicular simple harmonic oscillations at once: x "
                       "= sin(at + δ₁), y = sin(bt + δ₂), z = sin(ct + δ₃). The frequency ratios a : b : c "
                       "decide its shape: whole-number ratios give a closed curve that repeats after one "
                       "period, with more lobes as the numbers grow, while an irrational ratio never closes "
                       "and gradually fills its box. The phases δ tilt and open the loops; in the plane, a 1 "
                       ": 1 ratio gives a line, an ellipse or a circle as the phase goes from 0 to π/2. The "
                       "curve stays inside the cube [−1, 1]³. Swept by a tube, Lissajous figures make "
                       "sculptural loops, jewellery and knots."));
    // Worked case for the fractional rule: k = 3/2 gives n = 3 and d = 2, which are not both odd.
    // The curve therefore closes after θ runs through 2π·2 = 4π and has 2·3 = 6 petals.
    descriptions.insert(QStringLiteral("Rose"),
        QStringLiteral("A rose, or rhodonea curve, is the polar curve r = a·cos(kθ). For a whole number k it "
                       "has k petals when k is odd and 2k petals when k is even, so three petals come from k "
                       "= 3 and four from k = 2. For k = n/d in lowest terms the curve closes after θ runs "
                       "through πd when n and d are both odd, giving n petals, and otherwise through 2πd, "
                       "giving 2n petals; an irrational k never closes and fills a disc. In three dimensions "
                       "a rose can be swept by a tube, lifted by a height function or spun into petal "
                       "surfaces, giving flowers, rosettes, ornaments and medallions. Every rose is a "
                       "special hypotrochoid."));
    // Worked values for the quoted formulas: with r = 1 and c = 1, κ = 1/2, τ = 1/2 and the pitch
    // is 2π. Changing c to −1 keeps κ, flips the sign of τ and reverses the handedness.
    descriptions.insert(QStringLiteral("Helix"),
        QStringLiteral("A circular helix winds around a cylinder at a constant slope: x = r·cos t, y = ct, z "
                       "= r·sin t, with radius r and a pitch, the rise per full turn, of 2πc. Its curvature "
                       "κ = r/(r² + c²) and torsion τ = c/(r² + c²) are both constant, and apart from lines "
                       "and circles it is the only curve with that property; the sign of c decides whether "
                       "it is right- or left-handed. Its tangent keeps a fixed angle to the axis; unrolled "
                       "with its cylinder it is a straight line. Helices occur in DNA, in the α-helix of "
                       "proteins, in screw threads, springs and climbing plants, and in the path of a "
                       "charged particle in a magnetic field."));
    // Worked use of Pappus: a straight profile of length 2 whose centroid is at radius 1 sweeps an
    // area of 2π·1·2 = 4π, the side of a cylinder of radius 1 and height 2.
    descriptions.insert(QStringLiteral("Lathe"),
        QStringLiteral("Lathe modelling builds a surface of revolution by turning a profile curve about an "
                       "axis, as a lathe turns a workpiece. A profile point at radius ρ(t) and height h(t) "
                       "sweeps the circle x = ρ(t)·cos θ, y = h(t), z = ρ(t)·sin θ for θ ∈ [0, 2π]; the "
                       "number of angular segments sets how smooth the result looks. Meridians keep the "
                       "profile's shape and parallels are circles. By the theorem of Pappus the area is the "
                       "profile length L times the path of its centroid, 2π·ρ̄·L. A profile that touches the "
                       "axis closes the surface there. Vases, bottles, glasses, chess pieces, columns and "
                       "lamp bases are all made this way."));
    // In the ruled blend, v = 0 gives C₀, v = 1 gives C₁, and v = 0.5 gives the midpoint of each
    // matching pair of profile points.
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
    // Worked points on the quoted curve: at u = 0 the centre is (6, 0) and the radius is 4·(1 − ½)
    // = 2. At u = π/2 the centre is (0, 16) and the radius is 4, so the circle widens from the
    // neck towards the top.
    descriptions.insert(QStringLiteral("Klein Bottle"),
        QStringLiteral("The Klein bottle is a closed surface with no inside and no outside: like the Möbius "
                       "strip it is non-orientable, but it has no boundary; gluing two Möbius strips along "
                       "their edges gives one. It cannot be embedded in ordinary space; the familiar bottle "
                       "is an immersion in which the neck passes through the wall, so the surface meets "
                       "itself along a circle. In four dimensions it fits without self-intersection. Its "
                       "Euler characteristic is 0, and it is the connected sum of two projective planes. The "
                       "bottle shape is traced by a circle of radius 4(1 − ½cos u) whose centre follows the "
                       "curve (6·cos u·(1 + sin u), 16·sin u) as u runs once around."));
    // At t = 0 the quoted form gives (0, 1 − 2, 0) = (0, −1, 0). At t = 2π every term returns to
    // the same values, so the curve closes after one period.
    descriptions.insert(QStringLiteral("Trefoil Knot"),
        QStringLiteral("The trefoil is the simplest nontrivial knot: it cannot be undone without cutting, "
                       "and its crossing number is three, the fewest of any knot other than the unknot. It "
                       "is the (2, 3) torus knot, and a standard parametric form is x = sin t + 2·sin 2t, y "
                       "= cos t − 2·cos 2t, z = −sin 3t for t ∈ [0, 2π]. It is chiral: the left-handed and "
                       "right-handed trefoils are mirror images that no deformation turns into each other, "
                       "as the Jones polynomial shows. Its usual diagram has threefold symmetry. The trefoil "
                       "appears in knotwork, the triquetra, heraldry, logos and knotted molecules, and a "
                       "tube swept along it is a classic sculpture."));
    // At t = 0 the quoted form gives (3·1, 0, 0) = (3, 0, 0), the farthest reach of its radius 2 +
    // cos 2t, which varies between 1 and 3.
    descriptions.insert(QStringLiteral("Figure-Eight Knot"),
        QStringLiteral("The figure-eight knot is the only knot with crossing number four, the next simplest "
                       "after the trefoil. Unlike the trefoil it is achiral, or amphichiral: it can be "
                       "deformed into its own mirror image, so there is just one figure-eight knot rather "
                       "than a left and a right one. It is not a torus knot but a hyperbolic knot, and its "
                       "complement has the smallest hyperbolic volume of any knot, about 2.0299. A standard "
                       "parametric form is x = (2 + cos 2t)·cos 3t, y = (2 + cos 2t)·sin 3t, z = sin 4t for "
                       "t ∈ [0, 2π]. Climbers and sailors tie it as a stopper knot and as the figure-eight "
                       "loop, and swept by a tube it makes a compact, symmetric sculpture, pendant or bead."));
    // Worked points on the quoted heart curve: t = 0 gives (0, 13 − 5 − 2 − 1) = (0, 5), the dip
    // at the top. t = π gives (0, −13 − 5 + 2 − 1) = (0, −17), the point at the bottom. This is
    // the last insert of the function.
    descriptions.insert(QStringLiteral("Heart"),
        QStringLiteral("Heart shapes have several exact descriptions. The best-known parametric heart curve "
                       "is x = 16·sin³t, y = 13·cos t − 5·cos 2t − 2·cos 3t − cos 4t for t ∈ [0, 2π], a "
                       "rounded heart with a sharp point at the bottom and a dip at the top. The cardioid r "
                       "= 1 − sin θ, traced by a point on a circle rolling around an equal circle, is a "
                       "simpler, rounder heart. An implicit heart curve is (x² + y² − 1)³ − x²y³ = 0, and "
                       "the heart surface (x² + 9y²/4 + z² − 1)³ − x²z³ − 9y²z³/80 = 0 extends it to a "
                       "solid. A curve can be swept by a tube, as here, or extruded, inflated or revolved "
                       "into a solid, for greeting cards, jewellery, logos, icons and ornaments."));
}
