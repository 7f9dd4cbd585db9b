// Feeds arbitrary bytes to the puppet's data-file loaders. The input is four pieces separated by a
// line "----": the rig file, a look layer (read like the Sinners look file), an item file and a
// weapon file. The rig, item and weapon are written into a data folder made once, the look is read
// with the same reader and limits as the Sinners file, and the puppet is built, dressed and posed.
// Nothing may crash, and the element tree the puppet makes stays within the bone limit's depth.

#include "art/image.hpp"
#include "art/png_write.hpp"
#include "art/puppet.hpp"
#include "platform/files.hpp"
#include "run/json_reader.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path g_dir;

void put(const std::string& rel, std::string_view bytes) {
    const fs::path p = g_dir / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void image(const std::string& rel, int w, int h) {
    Image img(w, h);
    img.fill({200, 200, 200, 255});
    fs::create_directories((g_dir / rel).parent_path());
    PngWrite::save(img, (g_dir / rel).string());
}

size_t tree_depth(const Node* n) {
    size_t deepest = 0;
    std::vector<std::pair<const Node*, size_t>> todo{{n, 1}};
    while (!todo.empty()) {
        auto [at, d] = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, d);
        for (size_t i = 0; i < at->child_count(); ++i) todo.push_back({at->child(i), d + 1});
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = fs::temp_directory_path() / ("gw_data_fuzz_" + std::to_string(::getpid()));
    fs::remove_all(g_dir);
    put("art/sinners.json",
        R"({"koi": {"items": ["top/x"], "weapons": {"right": "w"}, "tints": {"top": "ff0000"},
                                 "ids": {"koi_x": {"items": ["head/y"], "remove": ["shoes"]}}}})");
    image("art/puppet/body/torso.png", 40, 200);
    image("art/puppet/body/arm.png", 16, 280);
    image("art/items/top/x/a.png", 20, 20);
    put("art/items/head/y/item.json", R"({"parts": [{"img": "a.png", "bone": "body", "offset": [0, 10]}]})");
    image("art/items/head/y/a.png", 20, 20);
    image("art/weapons/w/weapon.png", 8, 60);
    Files::set_data_dir(g_dir.string());
    Puppet::log_warning = [](const std::string&) {};
    std::atexit([] { fs::remove_all(g_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string_view piece[4];
    for (int i = 0; i < 4; ++i) {
        size_t cut = i < 3 ? in.find("\n----\n") : std::string_view::npos;
        piece[i] = in.substr(0, cut);
        in = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 6);
    }
    put("art/puppet/rig.json", piece[0]);
    put("art/items/top/x/item.json", piece[2]);
    put("art/weapons/w/weapon.json", piece[3]);
    const Json look = JsonReader::parse_object(piece[1], {Puppet::MAX_FILE_BYTES, JsonReader::MAX_DEPTH});

    const Json resolved = Puppet::resolve_look("koi", "koi_x", look);
    (void)resolved.dump(-1, ' ', false, Json::error_handler_t::replace);
    (void)Puppet::custom_look("koi", "koi_x", look);

    Puppet p;
    if (p.build("koi", {"top/x"}, "koi_x", look)) {
        if (p.bone_order().size() > Puppet::MAX_BONES) std::abort();
        if (tree_depth(&p) > Puppet::MAX_BONES + 4) std::abort();
        for (const char* pose : {"attack", "hurt", "dash", "idle"}) {
            p.set_pose(pose, 0);
            p.update_skin();
        }
        p.set_pose("attack", 0.12);
        p.wield("left", "w");
        p.clear_outfits();
        (void)p.figure_height();
        (void)p.rig.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return 0;
}
