// The SVG of libwmf's device read and written again: each drawing call's
// elements get its exact colours and opaque fills, nothing outside the
// calls' marks is touched, and the svg element gets its namespaces.

#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/WmfSvgDevice.h"

using namespace velmora;

namespace {

// Opens the range of one drawing call as an XML processing instruction. The number is an index
// into the list of corrections, so Mark(1) selects the second entry of `calls`.
std::string Mark(int call) {
    return "<?velmora-call " + std::to_string(call) + "?>";
}
// The same instruction target without a number closes the range; elements after it belong to no
// call.
const std::string End = "<?velmora-call?>";

} // namespace

TEST(CorrectedSvg, EachCallsElementsGetItsColoursAndNothingElse) {
    // Each entry gives fill, stroke and whether the fill is made opaque. An unset colour leaves
    // that property as it was: under call 1 `fill:blue` stays and only the stroke changes, and its
    // false flag keeps `fill-opacity:0.5`.
    const std::vector<PaintCorrection> calls{
        {QString("#c82828"), QString("#1e3cc8"), true}, // a shape
        {std::nullopt, QString("#000001"), false},      // a line
        {QString("#010203"), std::nullopt, false},      // text
    };
    const std::string head = "<?xml version=\"1.0\" standalone=\"no\"?>\n<svg width=\"10\" height=\"10\">";
    const struct {
        const char* What;
        std::string Elements;
        std::string Expected; // what the elements become, between <svg ...> and </svg>
    } cases[] = {
        {"a shape's fill, stroke and opacity",
         Mark(0) + "<rect style=\"fill:red; fill-opacity:0.5; stroke:black; stroke-width:2\"/>" + End,
         "<rect style=\"fill:#c82828; fill-opacity:1.0; stroke:#1e3cc8; stroke-width:2\"/>"},
        {"none stays none", Mark(0) + "<rect style=\"fill:none; stroke:none\"/>" + End,
         "<rect style=\"fill:none; stroke:none\"/>"},
        {"a line's stroke only", Mark(1) + "<line style=\"fill:blue; stroke:red; fill-opacity:0.5\"/>" + End,
         "<line style=\"fill:blue; stroke:#000001; fill-opacity:0.5\"/>"},
        {"text, its characters kept",
         Mark(2) + "<text style=\"fill:black\">&lt;&amp;&gt; \xC3\xA8</text>" + End,
         "<text style=\"fill:#010203\">&lt;&amp;&gt; \xC3\xA8</text>"},
        {"every element of one call",
         Mark(0) + "<rect style=\"fill:red\"/><rect style=\"fill:green\"/>" + End,
         "<rect style=\"fill:#c82828\"/><rect style=\"fill:#c82828\"/>"},
        {"outside the marks untouched",
         "<rect style=\"fill:red\"/>" + Mark(1) + End + "<rect style=\"fill:red\"/>",
         "<rect style=\"fill:red\"/><rect style=\"fill:red\"/>"},
        {"a call number out of range", Mark(7) + "<rect style=\"fill:red\"/>" + End,
         "<rect style=\"fill:red\"/>"},
    };
    // The result is cut into the svg start tag and what follows it up to the closing tag, so the
    // added namespaces do not disturb the comparison of the elements.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray out = CorrectedSvg(head + c.Elements + "</svg>", calls);
        ASSERT_FALSE(out.isEmpty());
        const qsizetype open = out.indexOf("<svg");
        // The search starts at the svg element because the XML declaration before it has a '>' of
        // its own.
        const qsizetype inside = out.indexOf('>', open) + 1;
        EXPECT_EQ(out.mid(inside, out.lastIndexOf("</svg>") - inside).toStdString(), c.Expected);
        const QByteArray svg = out.mid(open, inside - open);
        EXPECT_TRUE(svg.contains("xmlns=\"http://www.w3.org/2000/svg\"")) << svg.toStdString();
        EXPECT_TRUE(svg.contains("xmlns:xlink=\"http://www.w3.org/1999/xlink\"")) << svg.toStdString();
        EXPECT_FALSE(out.contains("velmora-call"));
    }
}

// Counting "xmlns=" does not count "xmlns:xlink=", so each declaration is checked by itself.
TEST(CorrectedSvg, NamespacesAlreadyThereAreNotRepeatedAndBrokenXmlGivesNothing) {
    const QByteArray out = CorrectedSvg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"></svg>", {});
    EXPECT_EQ(out.count("xmlns="), 1);
    EXPECT_EQ(out.count("xmlns:xlink="), 1);
    // A crossed tag, an unclosed root, plain text and empty input each give an empty result rather
    // than partial output.
    for (const char* broken : {"<svg><rect></svg>", "<svg>", "not xml at all", ""})
        EXPECT_TRUE(CorrectedSvg(broken, {}).isEmpty()) << broken;
}
