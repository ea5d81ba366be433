/*
 * Rewords a CLI11 parse error by looking at its exception class and at the wording of its message.
 * The path runs from refusal to reason, which deals with leftover arguments first, then finds the
 * option the message names and tries its cases in turn, ending in a general sentence. The phrases
 * searched for are CLI11's own English, so a library release that words them differently changes
 * which case is met.
 */
#include "cli/refusal.hpp"

#include <CLI/CLI.hpp>

#include <vector>

namespace folivex::cli {

namespace {

// The option or argument that CLI11's text names first, if any.
const CLI::Option* option_named_in(const std::string& text, const CLI::App& command) {
    // While nothing is found, first is npos and the test at < first holds for a match at any
    // place, so found is not read before it is set.
    const CLI::Option* found = nullptr;
    std::size_t first = std::string::npos;
    for (const CLI::Option* option : command.get_options()) {
        std::size_t at = text.find(option->get_name());
        // The longest name where two start at the same place (--keys, --keys-file).
        if (at != std::string::npos && (at < first || (at == first && option->get_name().size() > found->get_name().size()))) {
            first = at;
            found = option;
        }
    }
    return found;
}

// What an option's value is, by CLI11's name for its type.
std::string kind_of_value(const CLI::Option& option) {
    std::string type = option.get_type_name();
    if (type == "INT" || type == "UINT") return "a whole number";
    if (type == "FLOAT") return "a number";
    return "a value";
}

// "the document, ..." from the option's own description.
std::string what_it_is(const CLI::Option& option) { return option.get_description(); }

// The value CLI11 could not convert: "Could not convert: NAME = VALUE".
std::string value_in(const std::string& text) {
    // "Could not convert: --scale = big" gives "big"; the 3 steps over the separator. The first
    // separator counts, so a value that holds " = " itself stays whole.
    std::size_t equals = text.find(" = ");
    return equals == std::string::npos ? "" : text.substr(equals + 3);
}

std::string positional_names(const CLI::App& command) {
    std::string names;
    for (const CLI::Option* option : command.get_options())
        if (option->get_positional()) names += (names.empty() ? "" : " ") + option->get_name();
    return names;
}

std::string reason(const CLI::ParseError& e, const CLI::App& command) {
    const std::string text = e.what();
    std::string name = command.get_parent() ? command.get_name() : "folivex";
    // This comes before the option lookup because leftover arguments belong to no option, yet
    // their text could contain the name of one.
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        // The first argument left over; "--" only ends the options.
        std::string first;
        for (const std::string& extra : command.remaining())
            if (extra != "--") {
                first = extra;
                break;
            }
        if (first.starts_with("-")) return "unknown option " + first;
        std::string takes = positional_names(command);
        if (takes.empty()) return "unexpected argument " + first + ": " + name + " takes none";
        return "unexpected argument " + first + ": " + name + " takes one " + takes;
    }
    const CLI::Option* option = option_named_in(text, command);
    // With no option to name, CLI11's own text is passed on, so the reader still gets a reason.
    if (!option) return "cannot read the command line: " + text;
    const std::string& option_name = option->get_name();
    if (text.find(": At Most ") != std::string::npos) return option_name + " is given more than once";
    if (dynamic_cast<const CLI::RequiredError*>(&e)) return name + " needs " + option_name + ", " + what_it_is(*option);
    if (text.find(" missing") != std::string::npos)
        return option_name + " needs " + kind_of_value(*option) + ": " + what_it_is(*option);
    if (dynamic_cast<const CLI::ConversionError*>(&e)) {
        // An option that can stand without a value, such as a flag, is told that it takes none. A
        // message ending in "--utf8 = maybe" becomes "--utf8 takes no value; --utf8=maybe gives it
        // one".
        if (option->get_type_size() == 0 || option->get_expected_min() == 0)
            return option_name + " takes no value; " + option_name + "=" + value_in(text) + " gives it one";
        return option_name + " needs " + kind_of_value(*option) + ", not " + value_in(text) + ": " +
               what_it_is(*option);
    }
    return option_name + " cannot be read as given: " + what_it_is(*option);
}

}  // namespace

std::string refusal(const CLI::ParseError& e, const CLI::App& command) {
    // A command without a parent is the whole program, so the hint is "folivex --help"; for shot
    // it is "folivex shot --help".
    std::string help = "folivex " + (command.get_parent() ? command.get_name() + " " : std::string()) + "--help";
    return reason(e, command) + " (" + help + " gives the options)";
}

}  // namespace folivex::cli
