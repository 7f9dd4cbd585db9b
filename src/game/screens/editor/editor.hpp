#pragma once
// The look editor: dresses a custom ID (or the build being forged) in items and weapons from the
// puppet item library, with hair and skin colours, a live preview that strikes poses, and the ID's
// summary. Every change lives in a working puppet look layer until it is saved; leaving by Back
// drops it. Stats are never touched here. Look editing (options, stepping, the fur rule,
// randomizing) lives in editor_pickers.cpp.

#include "combat/record.hpp"
#include "combat/rng.hpp"
#include "tree/button.hpp"
#include "tree/node.hpp"
#include "tree/rich_text.hpp"
#include "tree/text_field.hpp"
#include "tree/widgets.hpp"
#include "ui/app.hpp"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class EditorScreen : public Screen {
public:
    /// Installs the screen's factory under SCREEN; call once at start-up.
    static void install(App& app);
    static constexpr ScreenId SCREEN = ScreenId::Editor;

    using SlotLabel = std::pair<const char*, const char*>;
    /// Clothing slots in display order with their labels.
    static constexpr std::array<SlotLabel, 9> SLOTS{{{"face", "Face"},
                                                     {"hair_front", "Front hair"},
                                                     {"hair_back", "Back hair"},
                                                     {"head", "Head"},
                                                     {"back", "Tail / back"},
                                                     {"top", "Top"},
                                                     {"outer", "Outerwear"},
                                                     {"bottom", "Bottom"},
                                                     {"shoes", "Shoes"}}};
    static constexpr std::array<SlotLabel, 2> WEAPON_SLOTS{{{"arm_f", "Main weapon"}, {"arm_b", "Off-hand"}}};
    /// Slots that may be left empty.
    static constexpr std::array<const char*, 4> OPTIONAL{"head", "back", "outer", "arm_b"};
    static constexpr std::array<const char*, 15> HAIR{"f2eef0", "c9c4cc", "8a8792", "3d3842", "1c1a22",
                                                      "6b4426", "a0673a", "d8b26a", "c0392b", "e58fb0",
                                                      "a77ad6", "5b7fd6", "a9c4e8", "3f9e8f", "7fb069"};
    static constexpr std::array<const char*, 7> SKIN{"fff8f4", "ffffff", "f4e6dc", "e8c9ae",
                                                     "d9a27c", "b07a52", "7d5336"};
    static constexpr int NAME_LIMIT = 28;
    static constexpr const char* NAME_PLACEHOLDER = "Name this ID";
    static constexpr const char* DELETE_TEXT = "Delete ID";
    static constexpr const char* CONFIRM_TEXT = "Really delete?";
    static constexpr float PREVIEW_W = 300, PREVIEW_H = 400;

    /// Opens on the custom ID `key`, or on the run's build when `key` is empty.
    EditorScreen(App& app, std::string key = "");
    ~EditorScreen() override;

    // ---- what is being edited ------------------------------------------------------------------
    bool forging() const { return key_.empty(); }
    const std::string& key() const { return key_; }
    const std::string& sinner() const { return sinner_; }
    /// The working look layer.
    const Json& look() const { return look_; }
    /// The preview puppet, or null when none could be made.
    Node* preview() const { return preview_.get(); }

    // ---- look editing (editor_pickers.cpp) -----------------------------------------------------
    static bool is_weapon_slot(std::string_view slot);
    static bool is_optional(std::string_view slot);
    /// The slot's catalog as read on opening ("weapon" for both arm slots), with the empty value
    /// in front for an optional slot or an empty catalog.
    std::vector<std::string> options(std::string_view slot) const;
    /// The value the slot holds now ("" when empty).
    std::string current(std::string_view slot) const;
    /// Sets a slot (the empty value included) and, for a clothing slot, applies the fur rule.
    void set_slot(std::string_view slot, const std::string& v);
    /// Moves the slot d places through its options, wrapping, then refreshes.
    void step(std::string_view slot, int d);
    /// Hair tint of the front hair, else the back hair, else "ffffff".
    std::string hair() const;
    /// Sets both hair tints and applies the fur rule.
    void set_hair(const std::string& hex);
    /// The look's skin, "ffffff" when absent.
    std::string skin() const;
    void set_skin(const std::string& hex);
    /// A random pick for every slot (optional ones empty half the time), hair and skin; refreshes.
    void randomize();
    /// Back to the Sinner's base look with every inherited item replaced; refreshes.
    void reset();
    /// "—" for the empty value, else the name with "_" as spaces and each word capitalised.
    static std::string value_text(std::string_view v);

    // ---- the screen ----------------------------------------------------------------------------
    /// Redraws the picker values, the swatches, the preview and the summary.
    void refresh();
    /// Forges and equips (forging) or updates the custom ID (editing), then leaves.
    void save();
    /// First call asks for confirmation; the second deletes the ID and leaves.
    void press_delete();
    /// Leaves without saving.
    void back();

private:
    void _build_left(Node* parent);
    void _build_right(Node* parent);
    void _picker_row(Node* parent, const std::string& slot, const std::string& label);
    Button* _swatch(Node* parent, const std::string& hex, bool hair);
    void _apply_fur_rule();
    void _clean_look();
    void _refresh_preview();
    void _leave();

    std::string key_;
    Json data_ = Json::object();
    std::string sinner_;
    Json look_ = Json::object();
    std::map<std::string, std::vector<std::string>, std::less<>> catalogs_;
    Rng rng_;
    bool leaving_ = false;

    Node* holder_ = nullptr;
    NodeRef preview_;
    std::map<std::string, Label*, std::less<>> values_;
    std::vector<std::pair<Button*, std::string>> hair_swatches_;
    std::vector<std::pair<Button*, std::string>> skin_swatches_;
    TextField* name_ = nullptr;
    RichText* summary_ = nullptr;
    Button* delete_ = nullptr;
};
