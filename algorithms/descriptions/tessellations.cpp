/*
 * Adds the help texts for four planar tessellations and one chaotic attractor to the caller's
 * name-to-text map. Like the other description tables, it keys each entry by the exact display
 * name, and a repeated key replaces the earlier text. The Lorenz figures can be checked from the
 * equations: the outer equilibria sit at x = y = ±√(β(ρ − 1)) = ±√(8/3 · 27) = ±√72 ≈ ±8.49, with
 * z = ρ − 1 = 27. Volumes shrink at 10 + 1 + 8/3 ≈ 13.67 per unit time.
 */
#include "algorithms/AlgorithmDescriptions.h"

// Help texts of the tessellations and the attractor, in type order.
void addTessellationDescriptions(QMap<QString, QString>& descriptions)
{
    // Tessellations
    descriptions.insert(QStringLiteral("Penrose Tiling"),
        QStringLiteral("A Penrose tiling covers the plane without gaps, yet no translation maps it "
                       "onto itself: it is aperiodic. Roger Penrose found two-tile sets in the 1970s "
                       "that force this. The kite and dart are two quadrilaterals cut from a rhombus "
                       "with angles of 72° and 108°; the thick and thin rhombs have angles of 72° "
                       "and 108°, and 36° and 144°. Both need matching rules, edge marks or notches, "
                       "to forbid periodic arrangements. The tilings can be built by substitution, "
                       "cutting each tile into smaller tiles scaled by 1/φ, where φ = (1 + √5)/2 ≈ "
                       "1.618 is the golden ratio, and in a large patch the ratio of thick to thin "
                       "rhombs tends to φ. The tilings show local fivefold symmetry, which no "
                       "periodic pattern can have, and every finite patch recurs infinitely often. "
                       "They also arise by projecting a slice of a 5D lattice, or from de Bruijn's "
                       "pentagrid. Quasicrystals, found in 1982, share this order; a single "
                       "aperiodic tile was found in 2023."));
    // The wallpaper groups admit only two-, three-, four- and sixfold rotations, which is why the
    // text confines fivefold and higher symmetry to single rosettes. As an example of the compass
    // construction, two squares set 45° apart inside the same circle give the eight-pointed star.
    descriptions.insert(QStringLiteral("Islamic Pattern"),
        QStringLiteral("Islamic geometric patterns are traditionally constructed with compass and "
                       "straightedge alone. A circle is divided into equal parts, lines joining or "
                       "extending the divisions give a framework of polygons, and star shapes are "
                       "picked out of it: the eight-pointed star from two overlapping squares, and "
                       "rosettes with 10, 12 or 16 points from finer divisions. Another method, "
                       "described by Hankin, places a polygonal tiling beneath the design and draws "
                       "two rays from the midpoint of every edge at a chosen contact angle; where "
                       "rays from neighbouring edges meet, stars and polygons appear. The repeating "
                       "designs follow the seventeen wallpaper groups, so their global rotational "
                       "symmetry is twofold, threefold, fourfold or sixfold, while fivefold, "
                       "eightfold, tenfold or twelvefold symmetry appears locally around the "
                       "rosettes. The lines are often drawn as interlacing bands, crossing "
                       "alternately over and under. Fifteenth-century girih tilings even approach "
                       "quasicrystalline order."));
    // The orientation counts determine how many layouts a grid allows. With the four-orientation
    // triangle tile, a 2 × 2 grid has 4⁴ = 256 arrangements. With the two-orientation diagonal or
    // arc tile, it has 2⁴ = 16.
    descriptions.insert(QStringLiteral("Truchet Tiles"),
        QStringLiteral("Truchet tiles are square tiles with a simple motif that form rich patterns "
                       "when laid in a grid with varied rotations. Sébastien Truchet studied them in "
                       "1704 using a square split along its diagonal into two triangles of "
                       "contrasting colour, which has four orientations and gives zigzags, diamonds "
                       "and checks in regular arrangements. Rotating each tile at random gives "
                       "endless textures. In the diagonal variant each tile carries a single "
                       "diagonal line, giving two orientations, and random choices yield a maze-like "
                       "pattern. In the quarter-circle variant, introduced by Cyril Stanley Smith, "
                       "each tile carries two quarter-circle arcs joining the midpoints of adjacent "
                       "edges; since every arc meets another at each tile edge, the arcs join into "
                       "continuous curves that either close into loops or run off the edge of the "
                       "grid, and the regions between them are always two-colourable. The same idea "
                       "extends to multi-scale tiles and to 3D with tubes in cubes."));
    // Worked example with N = 10 and m = 2: point 3 joins point 6, and point 7 joins point 14 mod
    // 10 = 4. Multiplier m = 12 gives exactly the same chords, since 12k and 2k agree mod 10. With
    // m = 9 each k joins 10 − k, so the chords are parallel.
    descriptions.insert(QStringLiteral("Modular Circles"),
        QStringLiteral("Modular circles, also called times-table circles, draw the multiplication "
                       "table modulo N as chords of a circle. N points are spaced evenly around the "
                       "circle at angles 2πk/N and numbered 0 to N − 1; for each point k a chord is "
                       "drawn to the point numbered m·k mod N, where the multiplier m is fixed. With "
                       "enough points the chords envelop smooth curves: m = 2 gives a cardioid, m = "
                       "3 a nephroid with two cusps, and in general m gives an epicycloid with m − 1 "
                       "cusps, approached ever more closely as N grows. The multiplier m = N − 1 "
                       "maps k to −k and gives parallel chords, and m = 1 draws nothing, since every "
                       "point maps to itself; more generally m and m + N give the same picture. "
                       "Letting m vary continuously, with the endpoint placed at angle 2πmk/N, "
                       "morphs one figure smoothly into the next. Following k → m·k repeatedly "
                       "splits the points into cycles, linking the pictures to multiplicative orders "
                       "in modular arithmetic. The figures are popular in string art and generative "
                       "design."));

    // Attractors
    descriptions.insert(QStringLiteral("Lorenz Attractor"),
        QStringLiteral("The Lorenz system is a set of three differential equations that Edward "
                       "Lorenz derived in 1963 as a much simplified model of atmospheric convection: "
                       "dx/dt = σ(y − x), dy/dt = x(ρ − z) − y, dz/dt = xy − βz. With the standard "
                       "parameters σ = 10, ρ = 28 and β = 8/3, almost every trajectory is drawn onto "
                       "the famous butterfly-shaped strange attractor, winding around two unstable "
                       "equilibria at x = y = ±√72, z = 27 and switching between the two wings in an "
                       "irregular, never-repeating sequence. The motion is chaotic: two trajectories "
                       "that start arbitrarily close separate exponentially, with a largest Lyapunov "
                       "exponent of about 0.91, which makes long-term prediction impossible (the "
                       "butterfly effect). The flow contracts volumes at the constant rate σ + 1 + "
                       "β, so the attractor has zero volume and a fractal dimension of about 2.06. "
                       "For ρ below 1 all motion decays to the origin, and the two outer equilibria "
                       "lose their stability at ρ ≈ 24.74. Numerically the curve is traced with a "
                       "Runge–Kutta scheme and small time steps, then drawn as a tube."));
}
