# Copies the page's style sheet or its HTML without what only its readers need. Of the style
# sheet: its comments (/* ... */), its indentation, line ends and the spaces around its
# punctuation, and the ";" that ends a rule; what the rules say is unchanged (no value of ours
# holds a space that matters beside { } : ; or ,). Of the HTML: the line ends between its tags
# and the indentation inside them (it holds no <pre> or <textarea> with text, where they would
# matter). The page then loads fewer bytes.
#
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file> -P tools/strip_page_comments.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${INPUT}" text)
if(INPUT MATCHES "\\.html$")
    string(REGEX REPLACE ">\n<" "><" text "${text}")
    string(REGEX REPLACE "\n[ \t]+" " " text "${text}")
    file(WRITE "${OUTPUT}" "${text}")
    return()
endif()
# Style sheets: every comment, whole (they never hold "*/" inside).
string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" text "${text}")
# The indentation and the line ends, and the spaces around the punctuation.
string(REGEX REPLACE "[ \t]*\n[ \t]*" "" text "${text}")
string(REGEX REPLACE " *([{};:,>]) *" "\\1" text "${text}")
# A rule's last declaration needs no ";".
string(REPLACE ";}" "}" text "${text}")
file(WRITE "${OUTPUT}" "${text}\n")
