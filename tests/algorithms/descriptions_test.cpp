/*
 * Checks the detailed help texts against the algorithm registry. The kTexts table pins each type's
 * display name, which keys its text, and the text's intended length. The first test matches
 * registry names to the table and requires each family's description filler to key exactly the
 * names in its own record list, with no key in two families. The other tests look each name up
 * through getDetailedDescription and require a distinct, single-line text with no markup
 * characters, within 10% of its intended length. Names that miss by case, spacing or Unicode form
 * must get the fallback message.
 */
#include "algorithms/AlgorithmDescriptions.h"
#include "algorithms/AlgorithmRegistry.h"

#include <gtest/gtest.h>

#include <QSet>

#include <iterator>
#include <map>
#include <utility>

namespace {

struct Expected {
    // Compared against the registry's enum value cast to int, so rows must follow the enum's
    // numbering.
    int type;
    const char* name;  // display name, UTF-8
    int length;        // intended length of the help text, in UTF-16 code units
};

// Every algorithm by type: the display name that keys its help text, and the text's intended length.
constexpr Expected kTexts[] = {
    {0, "Sphere", 614},                          {1, "Cube", 534},
    {2, "Torus", 544},                           {3, "Cylinder", 512},
    {4, "Cone", 496},                            {5, "Plane", 531},
    {6, "Superellipsoid", 535},                  {7, "Supertoroid", 534},
    {8, "Teapot", 562},                          {9, "Oil Tank", 606},
    {10, "GeoSphere", 345},                      {11, "Tube", 331},
    {12, "Pyramid", 335},                        {13, "Hedra", 357},
    {14, "Torus Knot", 351},                     {15, "Capsule", 347},
    {16, "Spindle", 317},                        {17, "L-Ext", 344},
    {18, "C-Ext", 343},                          {19, "Gengon", 327},
    {20, "RingWave", 335},                       {21, "Hose", 363},
    {22, "Prism", 361},                          {23, "Tetrahedron", 560},
    {24, "Octahedron", 521},                     {25, "Icosahedron", 571},
    {26, "Dodecahedron", 541},                   {27, "Geodesic Sphere", 659},
    {28, "Spiral Sphere", 573},                  {29, "Twisted Torus", 604},
    {30, "Wave Surface", 582},                   {31, "Spring", 599},
    {32, "Lissajous", 613},                      {33, "Rose", 600},
    {34, "Helix", 609},                          {35, "Lathe", 599},
    {36, "Loft", 640},                           {37, "Möbius Strip", 686},
    {38, "Klein Bottle", 650},                   {39, "Trefoil Knot", 615},
    {40, "Figure-Eight Knot", 677},              {41, "Heart", 641},
    {42, "Hyperbolic Paraboloid", 769},          {43, "Gyroid (Surfels)", 696},
    {44, "Schwarz P (Surfels)", 704},            {45, "Neovius (Surfels)", 711},
    {46, "Helicoid", 690},                       {47, "Catenoid", 689},
    {48, "Enneper", 731},                        {49, "Nautilus Shell", 821},
    {50, "Conch Shell", 801},                    {51, "Flower", 828},
    {52, "Coral", 848},                          {53, "Crystal", 858},
    {54, "Tentacle", 847},                       {55, "Leaf Venation", 886},
    {56, "Fractal Tree", 848},                   {57, "L-System Plant", 888},
    {58, "Fractal Mountain", 835},               {59, "Barnsley Fern", 839},
    {60, "Mandelbrot 2D", 853},                  {61, "Mandelbrot 3D", 769},
    {62, "Menger Sponge", 804},                  {63, "Julia Set 3D", 787},
    {64, "Julia Set 2D", 808},                   {65, "Sierpinski", 837},
    {66, "Koch Snowflake", 865},                 {67, "Dragon Curve", 848},
    {68, "Building", 876},                       {69, "Voronoi Lattice", 892},
    {70, "Hexagonal Grid", 836},                 {71, "Facade Pattern", 943},
    {72, "Structural Frame", 908},               {73, "Gear", 875},
    {74, "Threaded Bolt", 865},                  {75, "Bearing", 896},
    {76, "Diamond Lattice", 916},                {77, "Pipe Network", 948},
    {78, "Lattice", 977},                        {79, "Penrose Tiling", 916},
    {80, "Islamic Pattern", 959},                {81, "Truchet Tiles", 954},
    {82, "Modular Circles", 994},                {83, "Reaction-Diffusion", 878},
    {84, "Cellular Automata", 922},              {85, "Voronoi Surface", 949},
    {86, "Delaunay Surface", 943},               {87, "Voronoi Diagram", 932},
    {88, "Delaunay Triangulation", 936},         {89, "Perlin Noise Surface", 969},
    {90, "Neural Network", 964},                 {91, "CPPN-HyperNEAT", 1075},
    {92, "Evolutionary Shape", 1039},            {93, "Lorenz Attractor", 1021},
    {94, "Scale", 875},                          {95, "Translate", 909},
    {96, "Rotate", 924},                         {97, "Noise", 921},
    {98, "Perlin Noise", 978},                   {99, "Pulse", 893},
    {100, "Repeat Domain", 976},                 {101, "Smooth", 972},
    {102, "Inflate", 926},                       {103, "Solidify", 999},
    {104, "Subdivide", 1003},                    {105, "Decimate", 956},
    {106, "Twist Deform", 919},                  {107, "Bend Deform", 857},
    {108, "Taper Deform", 899},                  {109, "Wave Deform", 904},
    {110, "Spherify", 903},                      {111, "Lattice Deform", 932},
    {112, "Mirror", 874},                        {113, "Array", 962},
    {114, "Shell", 938},                         {115, "Displace", 943},
    {116, "Remesh", 1023},                       {117, "Extrude", 952},
    {118, "Voxelize", 979},                      {119, "Laplacian Relax", 973},
    {120, "CMA-ES Optimize", 1128},              {121, "NSGA-II Multi-Objective", 1111},
    {122, "RBF Surrogate", 1038},                {123, "Gyroid (Marching Cubes)", 672},
    {124, "Schwarz P (Marching Cubes)", 674},    {125, "Neovius (Marching Cubes)", 745},
    {126, "Random Scatter", 968},                {127, "Grid Sample", 925},
    {128, "Poisson Disk", 985},                  {129, "Blue Noise", 1049},
    {130, "Surface Sample", 956},                {131, "Volume Sample", 980},
    {132, "Fibonacci Sphere", 928},              {133, "Halton Sequence", 1015},
    {134, "Sobol Sequence", 1053},               {135, "Stratified Sample", 1034},
    {136, "Sphere Packing", 957},                {137, "Voxel Downsample", 982},
    {138, "Normal Estimate", 1089},              {139, "Outlier Removal", 995},
    {140, "ICP Align", 1128},
};

// A result equal to this counts as "no text of its own", and every name in
// OtherNamesGetTheFallback must return exactly this.
const QString kFallback = QStringLiteral("Detailed information not available for this algorithm.");

QString nameOf(const Expected& e)
{
    // The literals are UTF-8, so "Möbius Strip" must be decoded as UTF-8 to yield a single ö code
    // unit; a Latin-1 reading would give two characters and miss the key.
    return QString::fromUtf8(e.name);
}

TEST(AlgorithmDescriptions, KeysAreExactlyTheDisplayNames)
{
    // Keyed by type, so a type registered twice overwrites itself and the size check below falls
    // short of the table's 141 rows (types 0 to 140).
    std::map<int, QString> registered;
    for (const AlgorithmMetadata& r : AlgorithmRegistry::getAllAlgorithms())
        registered[static_cast<int>(r.type)] = r.name;
    ASSERT_EQ(registered.size(), std::size(kTexts));
    QSet<QString> expected;
    for (const Expected& e : kTexts) {
        // operator[] inserts an empty name for a type the registry lacks, so the mismatch is
        // reported instead of crashing.
        EXPECT_EQ(registered[e.type].toStdString(), e.name) << "type " << e.type;
        expected.insert(nameOf(e));
    }
    // The QSet drops duplicates, so equal sizes prove all 141 display names are distinct, which
    // lookup by name depends on.
    ASSERT_EQ(expected.size(), qsizetype(std::size(kTexts)));

    // Each family's file holds the texts of that family's list records, and no key twice.
    using Fill = void (*)(QMap<QString, QString>&);
    using Records = void (*)(QList<AlgorithmMetadata>&);
    // Each description filler is paired with its family's record appender and checked as a pair,
    // so the order of the rows does not matter.
    const std::pair<Fill, Records> families[] = {
        {addPrimitiveDescriptions, appendPrimitiveRecords},
        {addParametricDescriptions, appendParametricRecords},
        {addMinimalDescriptions, appendMinimalRecords},
        {addOrganicDescriptions, appendOrganicRecords},
        {addFractalDescriptions, appendFractalRecords},
        {addStructureDescriptions, appendStructureRecords},
        {addTessellationDescriptions, appendTessellationRecords},
        {addComputationalDescriptions, appendComputationalRecords},
        {addModifierDescriptions, appendModifierRecords},
        {addPointCloudDescriptions, appendPointCloudRecords},
    };
    QMap<QString, QString> all;
    qsizetype filled = 0;
    for (const auto& [fill, records] : families) {
        // A fresh map per family, so the keys compared below belong to this family alone.
        QMap<QString, QString> texts;
        fill(texts);
        QList<AlgorithmMetadata> family;
        records(family);
        QStringList names;
        for (const AlgorithmMetadata& r : family)
            names << r.name;
        // QMap keys come out sorted, so after sorting the record names the joined strings compare
        // as ordered lists. A name listed twice in the records would appear twice here but once
        // among the keys, and would fail.
        names.sort();
        EXPECT_EQ(QStringList(texts.keys()).join(", ").toStdString(), names.join(", ").toStdString());
        // The per-family sizes are summed before merging. QMap::insert overwrites equal keys, so
        // all.size() drops below filled exactly when a key sits in two families: two families of 5
        // sharing one key give 10 against 9.
        filled += texts.size();
        all.insert(texts);
    }
    EXPECT_EQ(filled, all.size()) << "a key is in two families";

    // Both directions are checked: names from the table with no text, and keys that are not
    // display names. Sorting keeps the failure messages stable.
    QStringList missing;
    QStringList extra;
    for (const QString& name : expected)
        if (!all.contains(name))
            missing << name;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (!expected.contains(it.key()))
            extra << it.key();
    missing.sort();
    extra.sort();
    EXPECT_TRUE(missing.isEmpty()) << "no text: " << missing.join(", ").toStdString();
    EXPECT_TRUE(extra.isEmpty()) << "not a display name: " << extra.join(", ").toStdString();
}

TEST(AlgorithmDescriptions, EveryNameHasItsOwnTextOfTheIntendedLength)
{
    QSet<QString> seen;
    for (const Expected& e : kTexts) {
        // The lookup goes through the public entry point rather than the family maps, so the
        // merging of the families into the lookup is tested too.
        const QString text = AlgorithmDescriptions::getDetailedDescription(nameOf(e));
        SCOPED_TRACE(e.name);
        // Skipping the remaining checks avoids a second, misleading failure against the fallback's
        // length.
        if (text == kFallback) {
            ADD_FAILURE() << "no text of its own";
            continue;
        }
        // A text shared by two names fails at the second one, because the first has already been
        // inserted.
        EXPECT_FALSE(seen.contains(text)) << "same text as another algorithm";
        seen.insert(text);
        // QString::size counts UTF-16 code units, as the length column does. Sphere's 614 allows
        // 552.6 to 675.4, so 553 to 675 units.
        EXPECT_GE(double(text.size()), 0.9 * e.length);
        EXPECT_LE(double(text.size()), 1.1 * e.length);
    }
}

TEST(AlgorithmDescriptions, TextsAreSingleParagraphsSafeForRichText)
{
    // Returns the index of the first code unit the predicate accepts, or -1. A failed comparison
    // therefore prints where the bad character sits. The lambda is generic so each check can pass
    // its own predicate.
    auto firstOf = [](const QString& text, auto isBad) -> qsizetype {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (isBad(text[i].unicode()))
                return i;
        return -1;
    };
    for (const Expected& e : kTexts) {
        const QString text = AlgorithmDescriptions::getDetailedDescription(nameOf(e));
        SCOPED_TRACE(e.name);
        // trimmed() strips whitespace at both ends, so an unchanged size means there is none.
        EXPECT_EQ(text.trimmed().size(), text.size()) << "leading or trailing space";
        // A line break would split the tool tip; angle brackets and ampersands start markup.
        EXPECT_EQ(firstOf(text, [](char16_t u) { return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029; }),
                  -1);
        EXPECT_EQ(firstOf(text, [](char16_t u) { return u == u'<' || u == u'>' || u == u'&'; }), -1);
        // C1 controls and the replacement character are what a misread UTF-8 literal leaves behind.
        EXPECT_EQ(firstOf(text, [](char16_t u) { return (u >= 0x80 && u <= 0x9f) || u == 0xfffd; }), -1);
    }
}

TEST(AlgorithmDescriptions, OtherNamesGetTheFallback)
{
    // Lookup must be exact: no case folding, no trimming and no Unicode normalization. The
    // decomposed spelling differs in code units from the table's precomposed ö, and the empty name
    // must not match anything.
    const char* const others[] = {
        // library names where the display name differs
        "Geodesic Dome", "Parametric Wave Surface", "Spring Coil", "Shell Structure", "Flower Petals",
        "Coral Growth", "Branching Tree", "Building Massing", "Gear System", "Bearing Assembly",
        // near misses: letter case, spacing, a decomposed umlaut, nothing
        "sphere", "SPHERE", "Sphere ", " Sphere", "Mo\xcc\x88" "bius Strip", "", "No Such Algorithm",
    };
    for (const char* name : others)
        EXPECT_EQ(AlgorithmDescriptions::getDetailedDescription(QString::fromUtf8(name)).toStdString(),
                  kFallback.toStdString())
            << '"' << name << '"';
}

TEST(AlgorithmDescriptions, NonAsciiKeysAndTextsSurvive)
{
    // Built from a UTF-16 literal, so this checks the stored key independently of the UTF-8
    // decoding done by nameOf.
    const QString mobius = QString::fromUtf16(u"M\u00f6bius Strip");
    const QString text = AlgorithmDescriptions::getDetailedDescription(mobius);
    ASSERT_NE(text, kFallback);
    // Besides the key, the text itself must keep the precomposed ö rather than a mis-decoded pair.
    EXPECT_TRUE(text.contains(QString::fromUtf16(u"M\u00f6bius")));
    // A non-ASCII character inside Sphere's text checks that text bodies, not only keys, keep
    // their Unicode.
    EXPECT_TRUE(AlgorithmDescriptions::getDetailedDescription(QStringLiteral("Sphere")).contains(u'\u03b8'));  // θ
}

}  // namespace
