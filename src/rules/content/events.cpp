/*
 * Holds the event table and derives two ready-worded copies of it, one for a party and one for a
 * single Sinner. Each record is written once, with solo texts beside the party texts where the
 * wording differs; the copies are made during static initialisation, so choosing a mode later is
 * just choosing a list. Both copies keep the same ids, order and effects, which lets the picker
 * work on either in the same way. The picker hands out references into these constant tables, not
 * copies.
 */
#include "content/events.hpp"

#include <algorithm>

namespace {

// A "solo" text replaces the one before it for a single Sinner, where the gift of a tower run is an
// upgrade pick and no one else shares the hurt.
Json choice(const char* label, const char* desc, Json fx = Json::object(), const char* solo_desc = nullptr,
            const char* solo_label = nullptr) {
    // The solo keys are written only when a text is passed. Their absence tells `worded` to keep
    // the party text, so a choice that reads well in both modes needs no second wording.
    Json c{{"label", label}, {"desc", desc}, {"fx", std::move(fx)}};
    if (solo_desc) c["solo_desc"] = solo_desc;
    if (solo_label) c["solo_label"] = solo_label;
    return c;
}

// The choices must already be a JSON array, because `worded` walks them in place to settle the
// wording of each one.
Json event(const char* id, const char* title, const char* text, Json choices, const char* solo_text = nullptr) {
    Json e{{"id", id}, {"title", title}, {"text", text}, {"choices", std::move(choices)}};
    if (solo_text) e["solo_text"] = solo_text;
    return e;
}

// The table in one mode's words: the solo texts taken over (or dropped), so a record has one text a key.
Json worded(const Json& list, bool solo) {
    // Works on a copy, since the source table has to keep its solo texts for the other call.
    Json out = list;
    auto take = [solo](Json& rec, const char* key, const char* solo_key) {
        // The solo key is erased in both modes, and erasing an absent key does nothing. For the
        // bell's first choice, solo mode turns the desc into "You lose 12% HP. Choose an upgrade."
        // while the label stays "Ring it", as it has no solo form.
        if (solo && rec.contains(solo_key)) rec[key] = rec[solo_key];
        rec.erase(solo_key);
    };
    for (Json& e : out) {
        take(e, "text", "solo_text");
        for (Json& c : e["choices"]) {
            take(c, "desc", "solo_desc");
            take(c, "label", "solo_label");
        }
    }
    return out;
}

// Packs a gamble as [probability, fx if lucky, fx if unlucky], so the order of the arguments
// matters. Both outcomes are fx records like those of a plain choice; an empty object means that
// side changes nothing, as when the dice are lost.
Json chance(double p, Json lucky, Json unlucky) { return Json::array({p, std::move(lucky), std::move(unlucky)}); }

// Used for choices that leave fx at its default empty object. A plain pointer to a literal is set
// before any dynamic initialisation, so it is ready when the table below is built.
const char* NOTHING = "Nothing happens.";

}  // namespace

// The descs state the fx numbers by hand, so a change to one must be carried into desc and any
// solo_desc: "hp" -0.12 reads as "loses 12% HP", and a chance of 0.6 as "60%" with "40%" for the
// other side. A paid choice carries its price twice, as a positive "cost" and an equal negative
// "cinders" (45 and -45 for the peddler), and the two must stay matched. Ids must stay unique,
// because they are what marks an event as seen.
const Json Events::WRITTEN = Json::array({
    event("bell", "The Weeping Bell",
          "A cracked bell hangs from a rafter, sweating black water. It hums your names, one by one. "
          "Something inside it wants out.",
          Json::array({choice("Ring it", "Everyone loses 12% HP. Gain a gift.", {{"hp", -0.12}, {"gift", 1}},
                              "You lose 12% HP. Choose an upgrade."),
                       choice("Leave it be", NOTHING)}),
          "A cracked bell hangs from a rafter, sweating black water. It hums your name, over and over. "
          "Something inside it wants out."),
    event("coin", "A Coin on the Stair",
          "A single coin stands on its edge in the middle of the step. It does not fall when you breathe on it. "
          "The tower likes a wager.",
          Json::array({choice("Call Heads", "50%: +70 cinders. Otherwise everyone loses 10% HP.",
                              {{"chance", chance(0.5, {{"cinders", 70}}, {{"hp", -0.1}})}},
                              "50%: +70 cinders. Otherwise you lose 10% HP."),
                       choice("Pocket it", "+15 cinders.", {{"cinders", 15}})})),
    event("vigil", "Candle Vigil",
          "Someone has set a ring of candles on the floor and left. The flames lean toward you, warm and patient.",
          Json::array({choice("Sit inside the ring", "Everyone heals 20% HP.", {{"hp", 0.2}}, "You heal 20% HP."),
                       choice("Scrape up the wax", "+30 cinders.", {{"cinders", 30}})})),
    event("ink", "The Ink Pool",
          "A pool of ink fills the landing, still as glass. Shapes turn over beneath the surface. "
          "It smells faintly of old letters.",
          Json::array({choice("Drink", "60%: gain a gift. 40%: everyone loses 18% HP.",
                              {{"chance", chance(0.6, {{"gift", 1}}, {{"hp", -0.18}})}},
                              "60%: choose an upgrade. 40%: you lose 18% HP."),
                       choice("Bottle some", "+25 cinders.", {{"cinders", 25}}), choice("Back away", NOTHING)})),
    event("merchant", "The Clockwork Peddler",
          "A brass figure sits cross-legged behind a tray of trinkets, ticking softly. Two larger shapes sleep "
          "under a sheet behind it. It holds out a palm.",
          Json::array({choice("Buy something", "Pay 45 cinders for a gift.",
                              {{"cost", 45}, {"cinders", -45}, {"gift", 1}}, "Pay 45 cinders for an upgrade."),
                       choice("Rob it", "Its guards wake up. Fight an elite pack.", {{"fight", "elite"}}),
                       choice("Walk on", NOTHING)})),
    event("mirror", "The Mirror That Blinks First",
          "A tall mirror leans against the wall. Your reflections are a moment late, and one of them is smiling.",
          Json::array({choice("Stare it down", "+35 tokens to keep.", {{"tokens", 35}}),
                       choice("Smash it", "Everyone loses 8% HP. +50 cinders.", {{"hp", -0.08}, {"cinders", 50}},
                              "You lose 8% HP. +50 cinders.")}),
          "A tall mirror leans against the wall. Your reflection is a moment late, and it is smiling."),
    event("choir", "The Hanged Choir",
          "Figures sway from the beams above, singing in perfect harmony. Their song mends what it touches. "
          "The last verse is yours to join.",
          Json::array({choice("Sing along", "Pay 30 cinders. Everyone heals 35% HP.",
                              {{"cost", 30}, {"cinders", -30}, {"hp", 0.35}}, "Pay 30 cinders. You heal 35% HP."),
                       choice("Cut them down", "They do not like that. Fight an elite pack.", {{"fight", "elite"}}),
                       choice("Cover your ears", NOTHING)})),
    event("note", "The Gloamwright's Note",
          "A folded note is pinned to the door with a nail. The hand is careful and the ink is fresh. "
          "It says you are expected.",
          Json::array({choice("Keep the note", "+25 tokens to keep.", {{"tokens", 25}}),
                       choice("Burn it for warmth", "Everyone heals 12% HP.", {{"hp", 0.12}}, "You heal 12% HP.")})),
    event("anvil", "The Cold Anvil",
          "An anvil stands alone in the dark, rimed with frost. The hammer beside it is still warm.",
          Json::array(
              {choice("Work your weapons", "Everyone loses 10% HP. Party level +1 for this run.",
                      {{"hp", -0.1}, {"level", 1}}, "You lose 10% HP. Level +1 for this run.", "Work your weapon"),
               choice("Leave it", NOTHING)})),
    event("dice", "Dice in the Dark",
          "Bone dice rattle somewhere below the floorboards. A voice asks if you feel lucky. "
          "It sounds like it already knows.",
          Json::array(
              {choice("Play", "Pay 20 cinders. 50%: win 80 cinders.",
                      {{"cost", 20}, {"cinders", -20}, {"chance", chance(0.5, {{"cinders", 80}}, Json::object())}}),
               choice("Decline politely", NOTHING)})),
});

// Both lists must stay below the table they copy: statics in one source file are initialised in
// order of definition, so moving them above it would read a table not yet built.
const Json Events::LIST = worded(WRITTEN, false);
const Json Events::SOLO_LIST = worded(WRITTEN, true);

const Json& Events::list(bool solo) { return solo ? SOLO_LIST : LIST; }

// Ids in `seen` that match no event, or that repeat, have no effect. The same generator state and
// `seen` give the same event in either mode, since both lists share ids and order.
const Json& Events::pick(Rng& rng, const std::vector<std::string>& seen, bool solo) {
    const Json& all = list(solo);
    // Pointers avoid copying whole records and stay valid because the lists are static and never
    // change.
    std::vector<const Json*> left;
    for (const Json& e : all)
        if (std::find(seen.begin(), seen.end(), e["id"].get<std::string>()) == seen.end()) left.push_back(&e);
    // Once every id is seen the full table is offered again, so there is always at least one
    // candidate to index and repeats start only then.
    if (left.empty())
        for (const Json& e : all) left.push_back(&e);
    // The index counts the remaining events, not the table: with "bell" and "coin" seen, eight are
    // left and index 0 is "vigil".
    return *left[rng.pick_index(left.size())];
}
