#include "combat/sin.hpp"

#include <cctype>

const std::array<std::string, Sin::COUNT> Sin::ALL = {WRATH, LUST, SLOTH, GLUTTONY, GLOOM, PRIDE, ENVY};

const std::map<std::string, std::string, std::less<>> Sin::COLORS = {
    {"wrath", "e5383b"}, {"lust", "ff8c2e"},  {"sloth", "f2d03b"}, {"gluttony", "8bd346"},
    {"gloom", "3ec7d6"}, {"pride", "3d6fe0"}, {"envy", "a050e0"},
};

const std::array<std::string, 3> Sin::DAMAGE_TYPES = {"slash", "pierce", "blunt"};

int Sin::index(std::string_view key) {
    for (int i = 0; i < COUNT; ++i)
        if (ALL[static_cast<size_t>(i)] == key) return i;
    return -1;
}

int Sin::dtype_index(std::string_view key) {
    for (int i = 0; i < 3; ++i)
        if (DAMAGE_TYPES[static_cast<size_t>(i)] == key) return i;
    return -1;
}

std::string Sin::color(std::string_view key) {
    auto it = COLORS.find(key);
    return it == COLORS.end() ? std::string("bebebe") : it->second;
}

std::string Sin::title(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    bool word_start = true;
    for (char c : key) {
        if (c == '_') {
            out += ' ';
            word_start = true;
            continue;
        }
        if (c == ' ') {
            out += c;
            word_start = true;
            continue;
        }
        unsigned char u = static_cast<unsigned char>(c);
        out += word_start ? static_cast<char>(std::toupper(u)) : c;
        word_start = false;
    }
    return out;
}

std::string Sin::resist_label(double mult) {
    if (mult >= 2.0) return "FATAL";
    if (mult >= 1.5) return "Weak";
    if (mult > 1.0) return "Vulnerable";
    if (mult >= 1.0) return "Normal";
    if (mult >= 0.75) return "Endured";
    if (mult >= 0.5) return "Resistant";
    return "Ineffective";
}
