#pragma once
// A Sinner as a cut-out puppet: painted body-part and clothing images laid over a bone tree, each
// image a coarse mesh whose vertices follow their two nearest bones, turned by named poses with
// short eased transitions. Everything comes from optional data files; without them no puppet is
// built and callers fall back to flat images.

#include "combat/record.hpp"
#include "platform/texture.hpp"
#include "tree/node.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Canvas;
class Puppet;

/// One image of a body part or an item, drawn through its own triangles. It hangs from the
/// skeleton root and its vertices are placed by the puppet's skinning, never by bone transforms.
class PuppetMesh : public Node {
public:
    PuppetMesh(Puppet* owner, TextureRef tex);

    TextureRef texture;
    Rgba tint = Rgba::white();
    std::vector<Vec2> rest;  ///< rest positions, in rig units
    std::vector<Vec2> uv;    ///< texture coordinates, in image pixels
    std::vector<Vec2> pos;   ///< current (skinned) positions
    std::vector<int> indices;
    /// The same triangles in the order they are drawn: every cell's first triangle, then every
    /// cell's second. No two neighbours in it make up a cell, so a software renderer never takes a
    /// cell for a rectangle and rounds it on its own (which leaves hairline seams between cells).
    std::vector<int> draw_order;
    // Per-vertex binding: bones as indices into the puppet's bone order (-1: none), and the share
    // of the primary bone.
    std::vector<int> primary, secondary;
    std::vector<float> weight;
    bool outfit = false;

protected:
    void on_draw(Canvas& canvas) override;

private:
    Puppet* owner_;
};

/// The holder of a held weapon: hangs at the tip of the hand bone and turns with it rigidly.
class PuppetWeapon : public Node {
public:
    explicit PuppetWeapon(std::string name) : Node(std::move(name)) {}
    /// The weapon's own angle in the hand, radians; poses add to it.
    float rest_rotation = 0.0f;
};

class Puppet : public Node {
public:
    static constexpr std::string_view PUPPET_DIR = "art/puppet/";
    static constexpr std::string_view ITEMS_DIR = "art/items/";
    static constexpr std::string_view WEAPONS_DIR = "art/weapons/";
    static constexpr std::string_view SINNERS = "art/sinners.json";
    static constexpr double POSE_TIME = 0.12;
    static constexpr int Z_BASE = 25;
    static constexpr double GRID = 16.0;
    /// Largest rig, look, item or weapon file read; a bigger one counts as missing.
    static constexpr size_t MAX_FILE_BYTES = 4u << 20;
    /// Bones kept from a rig's skeleton; later records are ignored. Each bone is one level of the
    /// element tree, so this also bounds how deep a rig can make it.
    static constexpr size_t MAX_BONES = 256;
    /// Part records kept from a rig or an item file, and items kept in a resolved look.
    static constexpr size_t MAX_PARTS = 256;
    static constexpr size_t MAX_ITEMS = 64;

    Puppet();
    ~Puppet() override;

    // ---- class-wide ----------------------------------------------------------------------------
    /// The Sinners look file as a map. Read once per data folder and kept; a missing or malformed
    /// file reads as an empty map and is read again on the next request.
    static const Json& sinners();
    /// True when the Sinners look file has an entry `s` and the rig file exists.
    static bool has_rig(std::string_view s);
    /// The JSON object in the data-folder file `path`, or an empty object when the file is
    /// missing, unsafe, larger than MAX_FILE_BYTES or does not hold an object. Values nested deeper
    /// than JsonReader::MAX_DEPTH are dropped.
    static Json load_json(std::string_view path);
    /// Item names offered for a slot (the sub-folders of the slot's item folder, or of the weapon
    /// folder for "weapon"), in character-code order; empty for a missing folder or an unsafe slot.
    static std::vector<std::string> catalog(std::string_view slot);
    /// The text before the first "/" of an item name (the whole name when there is none).
    static std::string slot_of(std::string_view item);
    /// The Sinners-file entry for `s` with its ID layer for `id_key` and then `extra` laid over it.
    static Json resolve_look(std::string_view s, std::string_view id_key = "", const Json& extra = Json::object());
    /// The puppet look to keep with a custom ID: `saved` itself when it lists items, else the
    /// resolved items, weapons, tints and skin as a layer that replaces every inherited item.
    static Json custom_look(std::string_view s, std::string_view id_key, const Json& saved);

    /// True for a name that can stand for one folder or file inside an art folder: not empty, not
    /// "." or "..", no slash, backslash or NUL. Names from data files and profiles pass through it.
    static bool safe_component(std::string_view name);
    /// True for an item name "slot/name" made of two safe components.
    static bool safe_item(std::string_view item);

    /// Where the warning about a missing item goes; unset writes it to standard error.
    static inline std::function<void(const std::string&)> log_warning;

    // ---- building and dressing -----------------------------------------------------------------
    /// Builds the figure of Sinners-file entry `s` (replacing any earlier build): skeleton, body,
    /// the look's items and weapons, then `extra_items`, in the idle pose. False, with nothing
    /// shown, when the rig file is missing or empty or the Sinners file has no entry `s`.
    bool build(std::string_view s, const std::vector<std::string>& extra_items = {}, std::string_view id_key = "",
               const Json& custom = Json::object());
    /// Puts on an item ("slot/name") over what is worn; a missing item file writes a warning.
    void wear(const std::string& item);
    /// Puts a weapon in the hand of `arm`, replacing that arm's weapon; a missing weapon file or
    /// hand bone (or an empty name) does nothing.
    void wield(const std::string& arm, const std::string& weapon);
    /// Takes off every item and weapon; the body stays.
    void clear_outfits();

    // ---- posing --------------------------------------------------------------------------------
    /// Turns the figure to the rig's pose `name` (the rest pose for an unknown name) over `time`
    /// seconds with quadratic ease-out, or at once when time <= 0. A running transition stops
    /// where it is and sends nothing.
    void set_pose(const std::string& name, double time = POSE_TIME);
    /// The look's height, else the rig's, else 1000, in rig units.
    double figure_height() const;

    /// An animated pose change has finished.
    Signal<> pose_done;

    // ---- state ---------------------------------------------------------------------------------
    std::string sinner;
    /// A private copy of the rig file with the look's pose changes merged in.
    Json rig = Json::object();
    /// The resolved puppet look.
    Json look = Json::object();
    /// Bone name -> bone holder; "root" -> the skeleton root.
    std::map<std::string, Node*> bones;
    /// "w_" + arm -> weapon holder (entries may be gone until the next set_pose drops them).
    std::map<std::string, Weak<PuppetWeapon>> weapons;
    /// Every item mesh and weapon holder, for clear_outfits.
    std::vector<NodeRef> outfit_nodes;
    std::string cur_pose = "idle";

    /// The skeleton root (null before a successful build).
    Node* skeleton_root() const { return root_; }
    /// The meshes still alive, body first, in the order they were added.
    std::vector<PuppetMesh*> meshes() const;
    /// Bone names in skeleton order.
    const std::vector<std::string>& bone_order() const { return bone_names_; }
    /// True while an animated pose change runs.
    bool transition_running() const;

    /// Places every vertex from the current bone angles when something moved since the last time.
    void update_skin();

protected:
    void on_process(double dt) override;

private:
    struct Bone {
        Node* node = nullptr;
        int parent = -1;  ///< index in the bone order, -1 for the root
        Vec2 rest_joint;
        Vec2 rest_offset;
        Vec2 tip;
    };
    struct PoseTarget {
        NodeRef node;
        bool position = false;  ///< the root's offset rather than a rotation
        float from = 0, to = 0;
        Vec2 from_p, to_p;
    };

    void _clear_build();
    void _add_parts(const Json& parts, const std::string& folder, bool outfit, Rgba tint);
    void _bind(PuppetMesh& mesh, const std::vector<int>& group_bones) const;
    std::vector<int> _group_bones(const std::string& group) const;
    void _skin();
    void _apply_targets(double k);
    int _bone_index(const std::string& name) const;

    Node* root_ = nullptr;
    std::vector<Bone> bone_list_;
    std::vector<std::string> bone_names_;
    std::vector<Weak<PuppetMesh>> mesh_list_;
    std::vector<PoseTarget> targets_;
    std::weak_ptr<Tween> transition_;
    bool dirty_ = true;
};
