/*
 * Adds help texts for the organic forms to a caller-owned map, keyed by display name, in the same
 * way as the other description groups. Each call to QMap::insert either adds a key or replaces the
 * text already stored under it, so the result depends on which group inserts a shared name last.
 * Values are single paragraphs built from adjacent literals joined at compile time. The closing
 * sentences of several entries describe how the shape is modelled, and they are the part to
 * revisit when the model changes.
 */
#include "algorithms/AlgorithmDescriptions.h"

// Help texts of the organic forms, in type order.
void addOrganicDescriptions(QMap<QString, QString>& descriptions)
{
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
    // The final sentence ties this entry to the nautilus shell's generator and its own defaults.
    // With no translation along the axis, the helico-spiral described earlier reduces to the flat
    // coil of the preceding entry.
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
    // Worked value for the golden angle: 1/φ ≈ 0.618, so 360° × (1 − 0.618) ≈ 360° × 0.382 ≈
    // 137.5°. Under the c·√n radius rule, seed 4 sits at 2c and seed 16 at 4c, so seed density
    // stays even across the head.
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
    // Worked numbers for the branching rule described: radii shrink as r, 0.7r, 0.49r, 0.343r over
    // three levels. With two to four children per branch, three levels give between 2³ = 8 and 4³
    // = 64 tips, unless the minimum radius stops a branch sooner.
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
    // Only the last sentence, marked by "here", describes the constructed model: two rings of n
    // facets offset by half a facet, closed by two pyramidal caps. The rest is general background.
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
    // The closing description matches the power law with a = 0.5 and k = 1: r(1) = R·(1 − 0.5)¹ =
    // R/2, a linear fall to half the base radius at the tip. Larger k with the same a would give
    // R·0.5^k, for example R/4 at k = 2.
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
    // Last insert of the group. The final sentence describes the built model: a domed, tapered
    // blade with a midrib and paired side veins at evenly spaced levels. The preceding
    // space-colonisation account is background only.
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
