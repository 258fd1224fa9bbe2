// The netlist reader of holva-elab: what it takes from a netlist, and the
// clear error it gives for anything that is not one.
#include "holva_elab_netlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

HOLVA_ELAB_NETLIST read_ok(const std::string& text)
{
    HOLVA_ELAB_NETLIST netlist;
    std::string error;
    EXPECT_TRUE(holva_elab_read_netlist(text, "d.json", &netlist, &error)) << error;
    return netlist;
}

TEST(ElabNetlist, ReadsModulesPortsParametersCellsAndAttributes)
{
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
            "io": {"direction": "inout", "bits": []}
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
    ASSERT_EQ(netlist.modules.size(), 3u);
    const HOLVA_ELAB_MODULE& leaf = *netlist.find("leaf");
    EXPECT_TRUE(leaf.is_blackbox);
    EXPECT_TRUE(leaf.has_attribute);
    EXPECT_EQ(leaf.attribute, "-name MAX_FANOUT 4");
    EXPECT_EQ(leaf.source.file, "leaf.v");
    EXPECT_EQ(leaf.source.line, 3);
    EXPECT_EQ(leaf.source.column, 1);
    // Ports keep the order they were declared in.
    ASSERT_EQ(leaf.ports.size(), 3u);
    EXPECT_EQ(leaf.ports[0].name, "z_last");
    EXPECT_EQ(leaf.ports[1].direction, HOLVA_ELAB_OUTPUT);
    EXPECT_EQ(leaf.ports[1].width, 4);
    EXPECT_EQ(leaf.ports[1].offset, 4);
    EXPECT_TRUE(leaf.ports[1].upto);
    EXPECT_TRUE(leaf.ports[1].is_signed);
    EXPECT_EQ(leaf.ports[2].direction, HOLVA_ELAB_INOUT);
    EXPECT_EQ(leaf.ports[2].width, 0);
    // Bits, texts, and texts that would read as bits (written with a blank).
    const std::vector<std::tuple<std::string, bool, std::string>> parameters = {
        {"W", true, "00001000"}, {"S", false, "1010"}, {"E", false, ""}, {"T", false, "fast"}, {"X", true, "1x0z"}};
    ASSERT_EQ(leaf.parameters.size(), parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        EXPECT_EQ(leaf.parameters[i].first, std::get<0>(parameters[i]));
        EXPECT_EQ(leaf.parameters[i].second.is_bits, std::get<1>(parameters[i])) << std::get<0>(parameters[i]);
        EXPECT_EQ(leaf.parameters[i].second.text, std::get<2>(parameters[i]));
    }
    const HOLVA_ELAB_MODULE& top = *netlist.find("top");
    ASSERT_EQ(top.cells.size(), 2u);
    EXPECT_EQ(top.cells[0].type, "leaf");
    EXPECT_EQ(top.cells[0].parameters[0].second.text, "00000000000000000000000000010000");
    EXPECT_TRUE(top.cells[0].has_attribute);
    EXPECT_EQ(top.cells[0].source.line, 3);
    EXPECT_EQ(top.cells[0].source.column, 7);
    EXPECT_FALSE(top.cells[1].has_attribute);
    EXPECT_EQ(netlist.find("$paramod$abc\\leaf")->display_name, "leaf");
    EXPECT_EQ(top.display_name, "top");
}

TEST(ElabNetlist, AnythingElseIsAClearError)
{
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
        {"{\"modules\": {\"m\": {\"ports\": {\"p\": {\"direction\": \"input\", \"bits\": []}, \"p\": {}}}}}",
         "d.json: module \"m\": port \"p\" is declared twice"},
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
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
        EXPECT_TRUE(netlist.modules.empty()) << "nothing half-read is kept";
    }
}

TEST(ElabNetlist, SizesAreBoundedWhateverTheFileSays)
{
    std::string deep(10000, '[');
    std::string error;
    HOLVA_ELAB_NETLIST netlist;
    EXPECT_FALSE(holva_elab_read_netlist("{\"modules\": {\"m\": {\"x\": " + deep, "d.json", &netlist, &error));
    EXPECT_NE(error.find("nested more than"), std::string::npos) << error;

    std::string wide = "{\"modules\": {\"m\": {\"parameter_default_values\": {\"P\": \"" +
                       std::string(HOLVA_ELAB_MAX_CONSTANT_BITS + 1, '1') + "\"}}}}";
    EXPECT_FALSE(holva_elab_read_netlist(wide, "d.json", &netlist, &error));
    EXPECT_NE(error.find("more than 65536 bits"), std::string::npos) << error;
}

TEST(ElabNetlist, SourcePositions)
{
    struct CASE
    {
        const char* text;
        const char* file;
        int line, column;
    } cases[] = {
        {"a.v:10.77-10.109", "a.v", 10, 77},
        {"dir/b.sv:3", "dir/b.sv", 3, 0},
        {"c:\\x.v:4.2-4.9", "c:\\x.v", 4, 2},
        {"a.v:1.2-3.4|b.v:5.6-7.8", "a.v", 1, 2},
        {"no position", "", 0, 0},
        {":5.1", "", 0, 0},
        {"a.v:x", "", 0, 0},
        {"", "", 0, 0},
    };
    for (const CASE& c : cases) {
        HOLVA_ELAB_SOURCE source = holva_elab_parse_source(c.text);
        EXPECT_EQ(source.file, c.file) << c.text;
        EXPECT_EQ(source.line, c.line) << c.text;
        EXPECT_EQ(source.column, c.column) << c.text;
    }
}

TEST(ElabNetlist, BitsBecomeExactDecimals)
{
    struct CASE
    {
        std::string bits;
        const char* decimal;  // null: none
    } cases[] = {
        {"0", "0"},
        {"00001000", "8"},
        {std::string(64, '1'), "18446744073709551615"},
        {"1" + std::string(128, '0'), "340282366920938463463374607431768211456"},
        {"1x", nullptr},
        {"", nullptr},
    };
    for (const CASE& c : cases) {
        std::string decimal;
        EXPECT_EQ(holva_elab_bits_to_decimal(c.bits, &decimal), c.decimal != nullptr) << c.bits;
        if (c.decimal) {
            EXPECT_EQ(decimal, c.decimal);
        }
    }
}

}  // namespace
