// The netlist reader of holva-elab: what it takes from a netlist, and the
// clear error it gives for anything that is not one.
#include "holva_elab_netlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads text that must parse, under the file name "d.json" that every expected message in this
// file starts with. It uses EXPECT rather than ASSERT, so a failed read reports its error and
// still returns the netlist as it stands, and the calling test goes on to fail on its own checks.
HOLVA_ELAB_NETLIST read_ok(const std::string& text)
{
    HOLVA_ELAB_NETLIST netlist;
    std::string error;
    EXPECT_TRUE(holva_elab_read_netlist(text, "d.json", &netlist, &error)) << error;
    return netlist;
}

TEST(ElabNetlist, ReadsModulesPortsParametersCellsAndAttributes)
{
    // This one netlist exercises much of what the reader takes: attributes in differing letter
    // case, parameter values as bit texts, plain texts and numbers, ports with constant bits, and
    // a parametrised module name with an hdlname attribute.
    const std::string text = R"({
      "creator": "x",
      "modules": {
        "leaf": {
          "attributes": {"src": "leaf.v:3.1-9.10", "Zelmar_Attribute": "-name MAX_FANOUT 4",
                         "blackbox": "00000000000000000000000000000001"},
          "parameter_default_values": {"W": "00001000", "S": "1010 ", "E": " ", "T": "fast", "X": "1x0z"},
          "ports": {
            "z_last": {"direction": "input", "bits": [2]},
            "a": {"direction": "output", "upto": 1, "offset": 4, "signed": 1, "bits": [3, 4, "0", "1"]},
            "io": {"direction": "inout", "bits": ["z"]}
          },
          "netnames": {"a": {"bits": [3, 4, 5, 6], "attributes": {}}},
          "cells": {}
        },
        "top": {
          "attributes": {"src": "top.v:1.1-5.10"},
          "cells": {
            "u1": {"type": "leaf", "parameters": {"W": 16}, "connections": {"a": [1, 2]},
                   "attributes": {"src": "top.v:3.7-3.30", "zelmar_attribute": "-name KEEP_HIERARCHY ON"}},
            "$add$1": {"type": "$add", "parameters": {}, "attributes": {}}
          }
        },
        "$paramod$abc\\leaf": {"attributes": {"hdlname": "\\leaf"}}
      }
    })";
    HOLVA_ELAB_NETLIST netlist = read_ok(text);
    // There are three modules: leaf, top and the $paramod one. The creator key and the netnames
    // add none.
    ASSERT_EQ(netlist.modules.size(), 3u);
    const HOLVA_ELAB_MODULE& leaf = *netlist.find("leaf");
    EXPECT_TRUE(leaf.is_blackbox);
    EXPECT_TRUE(leaf.attribute.present);
    EXPECT_EQ(leaf.attribute.text, "-name MAX_FANOUT 4");
    EXPECT_EQ(leaf.source.file, "leaf.v");
    EXPECT_EQ(leaf.source.line, 3);
    EXPECT_EQ(leaf.source.column, 1);
    // Ports keep the order they were declared in.
    ASSERT_EQ(leaf.ports.size(), 3u);
    // The first port is "z_last", so ports are not sorted by name.
    EXPECT_EQ(leaf.ports[0].name, "z_last");
    // Port "a" lists four bits, two of them the constant texts "0" and "1", and its width is 4. So
    // width counts every entry of "bits", not only net numbers.
    EXPECT_EQ(leaf.ports[1].direction, HOLVA_ELAB_OUTPUT);
    EXPECT_EQ(leaf.ports[1].width, 4);
    EXPECT_EQ(leaf.ports[1].offset, 4);
    // upto and signed are given as the integer 1 in the file and read as true.
    EXPECT_TRUE(leaf.ports[1].upto);
    EXPECT_TRUE(leaf.ports[1].is_signed);
    // A port whose only bit is the constant "z" is still a one-bit port.
    EXPECT_EQ(leaf.ports[2].direction, HOLVA_ELAB_INOUT);
    EXPECT_EQ(leaf.ports[2].width, 1);
    // Bits, texts, and texts that would read as bits (written with a blank).
    const std::vector<std::tuple<std::string, bool, std::string>> parameters = {
        {"W", true, "00001000"}, {"S", false, "1010"}, {"E", false, ""}, {"T", false, "fast"}, {"X", true, "1x0z"}};
    ASSERT_EQ(leaf.parameters.size(), parameters.size());
    // Parameters keep the file's order, W, S, E, T, X, because each is compared by index with the
    // table.
    for (size_t i = 0; i < parameters.size(); ++i) {
        EXPECT_EQ(leaf.parameters[i].first, std::get<0>(parameters[i]));
        EXPECT_EQ(leaf.parameters[i].second.kind == HOLVA_ELAB_VALUE_BITS, std::get<1>(parameters[i]))
            << std::get<0>(parameters[i]);
        EXPECT_EQ(leaf.parameters[i].second.text, std::get<2>(parameters[i]));
    }
    const HOLVA_ELAB_MODULE& top = *netlist.find("top");
    ASSERT_EQ(top.cells.size(), 2u);
    EXPECT_EQ(top.cells[0].type, "leaf");
    // The cell's numeric override 16 is kept as a 32-character bit text: 27 zeros, then 10000.
    EXPECT_EQ(top.cells[0].parameters[0].second.text, "00000000000000000000000000010000");
    // The attribute name matches whatever its case, "zelmar_attribute" here and "Zelmar_Attribute"
    // on leaf. The $add cell's empty attributes object leaves it absent.
    EXPECT_TRUE(top.cells[0].attribute.present);
    EXPECT_EQ(top.cells[0].source.line, 3);
    EXPECT_EQ(top.cells[0].source.column, 7);
    EXPECT_FALSE(top.cells[1].attribute.present);
    // The text has no top-level "holva" object, and the netlist reads as not coming from the pass.
    EXPECT_FALSE(netlist.from_pass);
    // The display name comes from hdlname with its leading backslash dropped. A module with no
    // hdlname shows its own name.
    EXPECT_EQ(netlist.find("$paramod$abc\\leaf")->display_name, "leaf");
    EXPECT_EQ(top.display_name, "top");
}

TEST(ElabNetlist, AnythingElseIsAClearError)
{
    // Each row pairs a text with the start of the error it must give. Duplicate keys, an empty
    // "bits", null, true, fractional, negative or unknown bit entries, and zero bytes in texts are
    // all refused rather than read leniently. The offset 2147483647 with two bits fails because
    // the second bit's index would be 2147483648, one past the largest 32-bit int.
    struct CASE
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "d.json: not a JSON document"},
        {"{\"modules\": {\"a\": ", "d.json: not a JSON document"},
        {"[]", "d.json: the document must be an object"},
        {"42", "d.json: the document must be an object"},
        {"{}", "d.json: missing \"modules\""},
        {"{\"modules\": []}", "d.json: \"modules\" must be an object"},
        {"{\"modules\": {\"m\": 1}}", "d.json: module \"m\" must be an object"},
        {"{\"modules\": {\"m\": {}, \"m\": {}}}", "d.json: module \"m\" is defined twice"},
        {"{\"modules\": {\"m\": {\"ports\": []}}}", "d.json: module \"m\": \"ports\" must be an object"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"bits\": [1]}}}}}", "d.json: module \"m\": port \"p\": missing \"direction\""},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\"}}}}}", "d.json: module \"m\": port \"p\": missing \"bits\""},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"sideways\", \"bits\": []}}}}}",
         "d.json: module \"m\": port \"p\": direction \"sideways\" is none of input, output, inout"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [[1]]}}}}}",
         "d.json: module \"m\": port \"p\": \"bits\" must hold bit numbers or constant bits"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [], \"offset\": 1e3}}}}}",
         "d.json: module \"m\": port \"p\": \"offset\" must be an integer that fits 32 bits"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [1,2], \"offset\": 2147483647}}}}}",
         "d.json: module \"m\": port \"p\": bit indices beyond 32 bits"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [], \"upto\": 99999999999}}}}}",
         "d.json: module \"m\": port \"p\": \"upto\" must be an integer that fits 32 bits"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [2]}, \"p\": {}}}}}",
         "d.json: module \"m\": port \"p\" is declared twice"},
        // Strict reading: what a lenient reader would quietly get wrong.
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": []}}}}}",
         "d.json: module \"m\": port \"p\": \"bits\" is empty: a port has at least one bit"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [2], \"bits\": [3]}}}}}",
         "d.json: module \"m\": port \"p\": \"bits\" is given twice"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"direction\": \"output\", \"bits\": [2]}}}}}",
         "d.json: module \"m\": port \"p\": \"direction\" is given twice"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [null]}}}}}",
         "d.json: module \"m\": port \"p\": \"bits\" must hold net numbers or \"0\", \"1\", \"x\", \"z\", not null"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [true]}}}}}",
         "d.json: module \"m\": port \"p\": \"bits\" must hold net numbers"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [1.5]}}}}}",
         "d.json: module \"m\": port \"p\": \"bits\" must hold net numbers"},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [\"q\"]}}}}}",
         "d.json: module \"m\": port \"p\": \"bits\" must hold net numbers or \"0\", \"1\", \"x\", \"z\", not \"q\""},
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": [-2]}}}}}",
         "d.json: module \"m\": port \"p\": \"bits\" must hold net numbers"},
        {"{\"modules\": {\"m\": {\"cells\": {\"c\": {\"type\": \"x\"}, \"c\": {\"type\": \"y\"}}}}}",
         "d.json: module \"m\": cell \"c\" is defined twice"},
        {"{\"modules\": {\"m\": {\"cells\": {\"c\": {\"type\": \"x\", \"type\": \"y\"}}}}}",
         "d.json: module \"m\": cell \"c\": \"type\" is given twice"},
        {"{\"modules\": {\"m\": {\"attributes\": {\"ZELMAR_ATTRIBUTE\": \"-name A 1\\u0000; bad\"}}}}",
         "d.json: module \"m\": a text holds a zero byte"},
        {"{\"modules\": {\"m\\u0000x\": {}}}", "d.json: a name holds a zero byte"},
        {"{\"modules\": {\"m\": {\"parameter_default_values\": {\"\": \"1\"}}}}", "d.json: module \"m\": a parameter has no name"},
        {"{\"modules\": {\"m\": {\"cells\": {\"c\": {}}}}}", "d.json: module \"m\": cell \"c\": missing \"type\""},
        {"{\"modules\": {\"m\": {\"cells\": {\"c\": {\"type\": 7}}}}}", "d.json: module \"m\": cell \"c\": \"type\" must be a text"},
        {"{\"modules\": {\"m\": {\"cells\": {\"c\": {\"type\": \"x\", \"parameters\": {\"P\": null}}}}}}",
         "d.json: module \"m\": cell \"c\": \"P\" must be a text or a number, not null"},
        {"{\"modules\": {\"m\": {\"parameter_default_values\": {\"P\": {\"a\": 1}}}}}",
         "d.json: module \"m\": \"P\" must be a text or a number"},
        {"{\"modules\": {\"m\": {\"attributes\": {\"src\": 99999999999}}}}",
         "d.json: module \"m\": \"src\" is a number beyond 32 bits"},
    };
    for (const CASE& c : cases) {
        HOLVA_ELAB_NETLIST netlist;
        std::string error;
        EXPECT_FALSE(holva_elab_read_netlist(c.text, "d.json", &netlist, &error)) << c.text;
        // Only the prefix is compared, so a message may go on with more detail after it.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
        // The duplicate-module row fails after one "m" has already been read. An empty result
        // there shows that modules read before a failure are dropped.
        EXPECT_TRUE(netlist.modules.empty()) << "nothing half-read is kept";
    }
    // A zero byte would end the parser's text: what follows it is not
    // ignored, the file is refused.
    HOLVA_ELAB_NETLIST netlist;
    std::string error;
    // Appending '\0' as a char keeps the zero inside the std::string; a single literal would end
    // at it. The zero sits at byte 15, just after the 15-character object, and the message quotes
    // that offset.
    std::string cut = std::string("{\"modules\": {}}") + '\0' + "{\"more\": 1}";
    EXPECT_FALSE(holva_elab_read_netlist(cut, "d.json", &netlist, &error));
    EXPECT_EQ(error, "d.json: a zero byte at byte 15 (a JSON text holds none)");
}

// Both inputs are cheap to write but would be costly to hold: ten thousand brackets opened and
// never closed, and one parameter a single bit past the constant limit.
TEST(ElabNetlist, SizesAreBoundedWhateverTheFileSays)
{
    std::string deep(10000, '[');
    std::string error;
    HOLVA_ELAB_NETLIST netlist;
    EXPECT_FALSE(holva_elab_read_netlist("{\"modules\": {\"m\": {\"x\": " + deep, "d.json", &netlist, &error));
    // The message names nesting, not a cut-off document. So depth is checked while the parser
    // descends, before it reaches the missing closers.
    EXPECT_NE(error.find("nested more than"), std::string::npos) << error;

    // The value is HOLVA_ELAB_MAX_CONSTANT_BITS + 1 ones, a valid bit text refused only for its
    // length; the expected message names 65536 bits.
    std::string wide = "{\"modules\": {\"m\": {\"parameter_default_values\": {\"P\": \"" +
                       std::string(HOLVA_ELAB_MAX_CONSTANT_BITS + 1, '1') + "\"}}}}";
    EXPECT_FALSE(holva_elab_read_netlist(wide, "d.json", &netlist, &error));
    EXPECT_NE(error.find("more than 65536 bits"), std::string::npos) << error;
}

TEST(ElabNetlist, SourcePositions)
{
    // Each row is a src text and the positions parsed from it. Fields that are not given stay 0,
    // and a text with no file and line yields an empty file and all zeros.
    struct CASE
    {
        const char* text;
        const char* file;
        int line, column, end_line, end_column;
    } cases[] = {
        {"a.v:10.77-10.109", "a.v", 10, 77, 10, 109},
        {"dir/b.sv:3", "dir/b.sv", 3, 0, 0, 0},
        {"c:\\x.v:4.2-4.9", "c:\\x.v", 4, 2, 4, 9},
        {"a.v:1.2-3.4|b.v:5.6-7.8", "a.v", 1, 2, 3, 4},
        {"a.v:1.2-3", "a.v", 1, 2, 0, 0},
        {"no position", "", 0, 0, 0, 0},
        {":5.1", "", 0, 0, 0, 0},
        {"a.v:x", "", 0, 0, 0, 0},
        {"", "", 0, 0, 0, 0},
    };
    // "a.v:1.2-3" has an end with no column, so both end fields stay 0. "a.v:1.2-3.4|b.v:5.6-7.8"
    // keeps only the first position. "c:\\x.v:4.2-4.9" keeps the drive colon in the file name.
    // ":5.1" has no file and "a.v:x" no line number, so each yields nothing.
    for (const CASE& c : cases) {
        HOLVA_ELAB_SOURCE source = holva_elab_parse_source(c.text);
        EXPECT_EQ(source.file, c.file) << c.text;
        EXPECT_EQ(source.line, c.line) << c.text;
        EXPECT_EQ(source.column, c.column) << c.text;
        EXPECT_EQ(source.end_line, c.end_line) << c.text;
        EXPECT_EQ(source.end_column, c.end_column) << c.text;
    }
}

// What our pass writes comes back exactly: typed values in declaration
// order, each cell's overrides, a module's HDL name, texts that look like bits.
TEST(ElabNetlist, WhatThePassWritesReadsBackExactly)
{
    // The netlist is built as the pass would mark it, with from_pass and pass_top set, so the
    // written text must carry both marks back through the reader.
    HOLVA_ELAB_NETLIST written;
    written.from_pass = true;
    written.pass_top = "top";
    HOLVA_ELAB_MODULE leaf;
    leaf.name = "$paramod$1f\\leaf";
    leaf.display_name = "leaf";
    leaf.source = holva_elab_parse_source("leaf.v:1.1-9.10");
    leaf.attribute = {true, "1010"};
    // Each value is a kind, a text and a signedness. The kinds cover bits, string, real and
    // unknown; "1x0z" is bits, and "A" is an empty string.
    leaf.parameters = {{"Z", {HOLVA_ELAB_VALUE_BITS, "11111011", true}},
                       {"A", {HOLVA_ELAB_VALUE_STRING, "", false}},
                       {"R", {HOLVA_ELAB_VALUE_REAL, "2.5E-07", false}},
                       {"U", {HOLVA_ELAB_VALUE_UNKNOWN, "", false}},
                       {"X", {HOLVA_ELAB_VALUE_BITS, "1x0z", false}}};
    // parameters_ordered is set here, and the read side must report it set too.
    leaf.parameters_ordered = true;
    // Each port is a name, direction, width, offset, upto and signedness, as the checks on
    // got.ports[0] below bear out: width 3 from offset 2, upto and signed.
    leaf.ports = {{"d", HOLVA_ELAB_INPUT, 3, 2, true, true}, {"q", HOLVA_ELAB_OUTPUT, 1, 0, false, false}};
    HOLVA_ELAB_MODULE top;
    top.name = top.display_name = "top";
    top.parameters_ordered = true;
    HOLVA_ELAB_CELL cell;
    cell.name = "lane[2].u";
    cell.type = leaf.name;
    // overrides names Z and R, while parameters holds only R's value. Each list must read back as
    // it was given.
    cell.overrides = {"Z", "R"};
    cell.overrides_known = true;
    cell.parameters = {{"R", {HOLVA_ELAB_VALUE_REAL, "1.5", false}}};
    cell.source = holva_elab_parse_source("top.v:4.9-4.30");
    HOLVA_ELAB_CELL plain;
    plain.name = "v";
    plain.type = leaf.name;
    plain.overrides_known = true;
    top.cells = {cell, plain};
    // add refuses a second module of the same name by returning false.
    ASSERT_TRUE(written.add(leaf));
    ASSERT_TRUE(written.add(top));
    EXPECT_FALSE(written.add(top)) << "a name is taken once";

    // The written text goes through the same reader, and the same checks, as any file.
    HOLVA_ELAB_NETLIST read = read_ok(holva_elab_write_netlist(written));
    EXPECT_TRUE(read.from_pass);
    EXPECT_EQ(read.pass_top, "top");
    ASSERT_EQ(read.modules.size(), 2u);
    // Modules come back in the order they were added, leaf then top.
    const HOLVA_ELAB_MODULE& got = read.modules[0];
    EXPECT_EQ(got.name, leaf.name);
    EXPECT_EQ(got.display_name, "leaf");
    EXPECT_EQ(got.attribute.text, "1010");
    EXPECT_EQ(got.source.end_line, 9);
    EXPECT_TRUE(got.parameters_ordered);
    ASSERT_EQ(got.parameters.size(), leaf.parameters.size());
    for (size_t i = 0; i < leaf.parameters.size(); ++i) {
        EXPECT_EQ(got.parameters[i].first, leaf.parameters[i].first);
        EXPECT_EQ(got.parameters[i].second.kind, leaf.parameters[i].second.kind) << leaf.parameters[i].first;
        EXPECT_EQ(got.parameters[i].second.text, leaf.parameters[i].second.text) << leaf.parameters[i].first;
        // Signedness is compared too, so Z, the one signed value, must keep its flag.
        EXPECT_EQ(got.parameters[i].second.is_signed, leaf.parameters[i].second.is_signed);
    }
    ASSERT_EQ(got.ports.size(), 2u);
    EXPECT_EQ(got.ports[0].width, 3);
    EXPECT_EQ(got.ports[0].offset, 2);
    EXPECT_TRUE(got.ports[0].upto);
    EXPECT_TRUE(got.ports[0].is_signed);
    const HOLVA_ELAB_MODULE& got_top = read.modules[1];
    ASSERT_EQ(got_top.cells.size(), 2u);
    EXPECT_EQ(got_top.cells[0].overrides, cell.overrides);
    EXPECT_TRUE(got_top.cells[0].overrides_known);
    ASSERT_EQ(got_top.cells[0].parameters.size(), 1u);
    EXPECT_EQ(got_top.cells[0].parameters[0].second.text, "1.5");
    // A cell with no overrides but overrides_known set must come back known, so "sets nothing"
    // stays distinct from "not given".
    EXPECT_TRUE(got_top.cells[1].overrides_known) << "a cell that sets nothing says so";
    EXPECT_TRUE(got_top.cells[1].overrides.empty());
}

// The pass's own keys follow the same strict rules as the rest. holva_parameters must be an array
// of objects, each with a name and a known kind. A bits value of "12" is refused, and "signed"
// must be true or false, not 1. holva_overrides must hold texts, and the top-level "holva" must be
// an object whose "top" is a text.
TEST(ElabNetlist, ThePassExtrasAreCheckedLikeTheRest)
{
    struct CASE
    {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"modules": {"m": {"holva_parameters": {}}}})", "d.json: module \"m\": \"holva_parameters\" must be an array"},
        {R"({"modules": {"m": {"holva_parameters": [1]}}})", "d.json: module \"m\": \"holva_parameters\" must hold objects"},
        {R"({"modules": {"m": {"holva_parameters": [{"name": "P", "kind": "bits", "value": "12"}]}}})",
         "d.json: module \"m\": \"holva_parameters\": \"P\" is no bits"},
        {R"({"modules": {"m": {"holva_parameters": [{"name": "P", "kind": "wide", "value": "1"}]}}})",
         "d.json: module \"m\": \"holva_parameters\": \"P\" has no kind"},
        {R"({"modules": {"m": {"holva_parameters": [{"kind": "string", "value": "1"}]}}})",
         "d.json: module \"m\": \"holva_parameters\": an entry has no name"},
        {R"({"modules": {"m": {"holva_parameters": [{"name": "P", "kind": "bits", "value": "1", "signed": 1}]}}})",
         "d.json: module \"m\": \"holva_parameters\": \"signed\" must be true or false"},
        {R"({"modules": {"m": {"cells": {"c": {"type": "x", "holva_overrides": [7]}}}}})",
         "d.json: module \"m\": cell \"c\": \"holva_overrides\" must hold texts"},
        {R"({"holva": [], "modules": {}})", "d.json: \"holva\" must be an object"},
        {R"({"holva": {"top": 1}, "modules": {}})", "d.json: \"holva\": \"top\" must be a text"},
    };
    for (const CASE& c : cases) {
        HOLVA_ELAB_NETLIST netlist;
        std::string error;
        EXPECT_FALSE(holva_elab_read_netlist(c.text, "d.json", &netlist, &error)) << c.text;
        // As in the first table, only the refusal and the message prefix are checked for each row.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
    }
}

}  // namespace
