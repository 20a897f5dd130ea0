// quentorvallium-option-texts: a build tool that writes, from the table of options, what tells
// them outside the program: the manual page (its OPTIONS section made, its HOW TO USE IT taken from
// the how-to text in roff, the rest copied from the page given) and the bash, zsh and fish
// completions. The build runs it, and a test holds the
// committed files in dist/ equal to what it writes.
//   usage: quentorvallium-option-texts manual PAGE HOW_TO_USE | bash | zsh | fish
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/option_table.h"
#include "device/scale.h"

namespace {

using app::OptionSpec;
using app::ValueCompletion;

// `text` with each "-" as roff's "\-", the hyphen that is typed.
std::string roff_dashes(std::string_view text) {
    std::string out;
    for (const char ch : text) out += ch == '-' ? std::string("\\-") : std::string(1, ch);
    return out;
}

// `text` to stand between single quotes in a shell: each ' as '\''.
std::string quotable(std::string_view text) {
    std::string out;
    for (const char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out;
}

// "1 2 3 ... 8": the scales.
std::string scales() {
    std::string out;
    for (int scale = 1; scale <= device::largest_scale; ++scale) {
        if (scale > 1) out += ' ';
        out += std::to_string(scale);
    }
    return out;
}

// The words an option's value is completed from: its own, or the scales.
std::string words_of(const OptionSpec& option) {
    return option.completion == ValueCompletion::scale ? scales() : std::string(option.words);
}

std::string options_section() {
    std::string out = ".SH OPTIONS\n";
    for (const OptionSpec& option : app::all_options()) {
        out += ".TP\n";
        if (option.short_name) {
            out += std::string(".BR \\-") + option.short_name + " \", \" " + roff_dashes(option.name) + "\n";
        } else if (option.value.empty()) {
            out += ".B " + roff_dashes(option.name) + "\n";
        } else {
            out += ".BI " + roff_dashes(option.name) + " \" " + std::string(option.value) + "\"\n";
        }
        out += app::filled_in(option.manual) + "\n";
    }
    return out + std::string(app::manual_after_options);
}

// The whole text of the file at `path`, or nothing.
std::optional<std::string> whole_file(const char* path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

// `text` with its line `mark` replaced by `by`; false where it has no such line.
bool replace_line(std::string& text, const std::string& mark, const std::string& by) {
    const size_t at = text.find(mark + "\n");
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return false;
    text.replace(at, mark.size() + 1, by);
    return true;
}

// The manual page: its hand-written parts from `page`, with its @OPTIONS@ line the options'
// section, its @HOW_TO_USE@ line the how-to text in roff, from `how_to_use`, and its
// @REPORTING_BUGS@ and @HOMEPAGE@ lines what the build says of those (nothing where unset).
bool write_manual(const char* page, const char* how_to_use) {
    auto text = whole_file(page);
    const auto how = whole_file(how_to_use);
    // Where to report a fault and the project's home, where the build sets them.
    const std::string bugs =
        *QV_BUGS ? std::string(".SH REPORTING BUGS\nReport faults at\n.UR ") + QV_BUGS + "\n.UE .\n" : "";
    const std::string home = *QV_HOMEPAGE ? std::string(".PP\nIts home is\n.UR ") + QV_HOMEPAGE + "\n.UE .\n" : "";
    if (!text || !how || !replace_line(*text, "@OPTIONS@", options_section()) ||
        !replace_line(*text, "@HOW_TO_USE@", *how) || !replace_line(*text, "@REPORTING_BUGS@", bugs) ||
        !replace_line(*text, "@HOMEPAGE@", home))
        return false;
    std::cout << *text;
    return true;
}

// The shell words of an option's value completion, in bash: candidates for the value `$value`.
std::string bash_values(const OptionSpec& option) {
    switch (option.completion) {
        case ValueCompletion::none:
            return "candidates=";
        case ValueCompletion::file:
            return "candidates=$(compgen -f -- \"$value\")";
        case ValueCompletion::file_with_ending: {
            std::string files;
            for (size_t at = 0; at < option.words.size();) {
                const size_t end = std::min(option.words.find(' ', at), option.words.size());
                files += std::string("compgen -f -X '!*.") + std::string(option.words.substr(at, end - at)) +
                         "' -- \"$value\"; ";
                at = end + 1;
            }
            return "candidates=$(" + files + "compgen -d -- \"$value\")";
        }
        case ValueCompletion::words:
        case ValueCompletion::scale:
            // Words, not files: never quoted as a file name would be ("1\\:1").
            return "compopt +o filenames 2>/dev/null; candidates=$(compgen -W '" + words_of(option) +
                   "' -- \"$value\")";
    }
    return "";
}

void write_bash() {
    std::string names, valued;
    for (const OptionSpec& option : app::all_options()) {
        names += std::string(names.empty() ? "" : " ") + std::string(option.name);
        if (option.short_name) names += std::string(" -") + option.short_name;
        if (!option.value.empty()) valued += std::string(valued.empty() ? "" : "|") + std::string(option.name);
    }
    std::cout << "# bash completion for quentorvallium: its options, the values each takes (after a space or\n"
                 "# an =), and file names where a file is wanted. Made by the build from the program's table\n"
                 "# of options (quentorvallium-option-texts bash): change the table, not this file.\n"
                 "_quentorvallium() {\n"
                 "    # The word being typed, read whole from the line: bash splits a word at = and at :.\n"
                 "    local line=${COMP_LINE:0:COMP_POINT}\n"
                 "    local typed=${line##*[[:space:]]}\n"
                 "    local before=${line%\"$typed\"}\n"
                 "    before=${before%\"${before##*[![:space:]]}\"}\n"
                 "    local option=${before##*[[:space:]]} value=$typed joined=\n"
                 "    if [[ $typed == --*=* ]]; then\n"
                 "        option=${typed%%=*} value=${typed#*=} joined=$option=\n"
                 "    fi\n"
                 "    # What bash has taken as typed already: the part of the word before its current piece.\n"
                 "    local done=${typed%\"${COMP_WORDS[COMP_CWORD]}\"}\n"
                 "    local candidates\n"
                 "    case $option in\n";
    for (const OptionSpec& option : app::all_options()) {
        if (option.value.empty()) continue;
        std::cout << "        " << option.name << ") " << bash_values(option) << " ;;\n";
    }
    std::cout << "        *)\n"
                 "            [[ -n $joined ]] && return 0\n"
                 "            candidates=$(compgen -W '"
              << names
              << "' -- \"$typed\") ;;\n"
                 "    esac\n"
                 "    local IFS=$'\\n'\n"
                 "    COMPREPLY=()\n"
                 "    for candidate in $candidates; do COMPREPLY+=(\"${joined}${candidate}\"); done\n"
                 "    COMPREPLY=(\"${COMPREPLY[@]#\"$done\"}\")\n"
                 "    return 0\n"
                 "}\n"
                 "complete -o filenames -F _quentorvallium quentorvallium\n";
}

// A zsh _arguments action of an option's value.
std::string zsh_action(const OptionSpec& option) {
    const std::string message = std::string(":") + std::string(option.value) + ":";
    switch (option.completion) {
        case ValueCompletion::none:
            return message + " ";
        case ValueCompletion::file:
            return message + "_files";
        case ValueCompletion::file_with_ending: {
            std::string endings;
            for (const char ch : option.words) endings += ch == ' ' ? '|' : ch;
            // "*.(csv)" matches nothing in _files: a group of one is written bare.
            const bool one = endings.find('|') == std::string::npos;
            return message + "_files -g \"*." + (one ? endings : "(" + endings + ")") + "\"";
        }
        case ValueCompletion::words:
        case ValueCompletion::scale: {
            std::string words;
            for (const char ch : words_of(option)) words += ch == ':' ? std::string("\\:") : std::string(1, ch);
            return message + "(" + words + ")";
        }
    }
    return message;
}

void write_zsh() {
    std::cout << "#compdef quentorvallium\n"
                 "# zsh completion for quentorvallium, made by the build from the program's table of options\n"
                 "# (quentorvallium-option-texts zsh): change the table, not this file.\n"
                 "_arguments -s -S";
    for (const OptionSpec& option : app::all_options()) {
        std::string summary = "[";  // appended, not "[" + ...: g++ 12 warns falsely of an overlap at -O2
        summary += quotable(option.summary);
        summary += ']';
        std::cout << " \\\n    ";
        if (option.short_name) {
            std::cout << "'(- *)'{-" << option.short_name << "," << option.name << "}'" << summary << "'";
        } else if (option.value.empty()) {
            std::cout << "'" << option.name << summary << "'";
        } else {
            std::cout << "'" << option.name << "=" << summary << zsh_action(option) << "'";
        }
    }
    std::cout << "\n";
}

void write_fish() {
    std::cout << "# fish completion for quentorvallium, made by the build from the program's table of options\n"
                 "# (quentorvallium-option-texts fish): change the table, not this file.\n"
                 "complete -c quentorvallium -f\n"
                 "# The files that the word being completed begins and that end in one of the endings given,\n"
                 "# and the folders on the way to them.\n"
                 "function __quentorvallium_files\n"
                 "    set -l pattern '^.*(?:\\\\.(?:'(string join '|' $argv)')|/)$'\n"
                 "    set -l word (string replace -r -- '^--[^=]*=' '' (commandline -ct))\n"
                 "    complete -C \"__fish_command_without_completions $word\" | string replace -r '\\t.*' '' |\n"
                 "        string match -r -- $pattern\n"
                 "end\n";
    for (const OptionSpec& option : app::all_options()) {
        std::cout << "complete -c quentorvallium";
        if (option.short_name) std::cout << " -s " << option.short_name;
        std::cout << " -l " << option.name.substr(2);
        switch (option.completion) {
            case ValueCompletion::none:
                if (!option.value.empty()) std::cout << " -x";
                break;
            case ValueCompletion::file:
                std::cout << " -r -F";
                break;
            case ValueCompletion::file_with_ending:
                std::cout << " -x -a '(__quentorvallium_files " << option.words << ")'";
                break;
            case ValueCompletion::words:
            case ValueCompletion::scale:
                std::cout << " -x -a '" << words_of(option) << "'";
                break;
        }
        std::cout << " -d '" << quotable(option.summary) << "'\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "manual" && argc == 4) {
        if (write_manual(argv[2], argv[3])) return std::cout.flush() ? 0 : 1;
        std::fprintf(
            stderr,
            "quentorvallium-option-texts: cannot read a manual page with @OPTIONS@ and @HOW_TO_USE@ lines (%s) "
            "and its how-to text (%s)\n",
            argv[2], argv[3]);
        return 1;
    }
    if (what == "bash" && argc == 2) {
        write_bash();
    } else if (what == "zsh" && argc == 2) {
        write_zsh();
    } else if (what == "fish" && argc == 2) {
        write_fish();
    } else {
        std::fprintf(stderr, "usage: quentorvallium-option-texts manual PAGE HOW_TO_USE | bash | zsh | fish\n");
        return 2;
    }
    return std::cout.flush() ? 0 : 1;
}
