# Makes the web page's help (HTML paragraphs) and the manual page's HOW TO USE IT (roff) from
# the one text that a person edits, docs/how-to-use.md: paragraphs separated by a blank line,
# each of which may start with a **bold** heading; an HTML comment at its top is left out.
# Nothing else is markup, so the two products say the same words.
#
# Usage: cmake -DSOURCE=docs/how-to-use.md [-DHTML=help.html] [-DROFF=how-to-use.roff]
#              -P tools/how_to_use.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED SOURCE)
    message(FATAL_ERROR "how_to_use: pass -DSOURCE=<the text>")
endif()

file(READ "${SOURCE}" text)
string(REGEX REPLACE "^<!--.*-->\n" "" text "${text}")
# CMake's lists split at ";": the text's own are held as a mark while it is cut into paragraphs.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REGEX REPLACE "\n+$" "" text "${text}")
string(REGEX REPLACE "^\n+" "" text "${text}")
string(REGEX REPLACE "\n\n+" ";" paragraphs "${text}")

set(html "")
set(roff "")
set(first TRUE)
foreach(paragraph IN LISTS paragraphs)
    string(REPLACE "<semicolon>" ";" paragraph "${paragraph}")
    set(heading "")
    if(paragraph MATCHES "^\\*\\*([^*]+)\\*\\* (.*)$")
        set(heading "${CMAKE_MATCH_1}")
        set(body "${CMAKE_MATCH_2}")
    else()
        set(body "${paragraph}")
    endif()

    # HTML: the text with its own <, > and & written as such.
    set(escaped "${body}")
    string(REPLACE "&" "&amp;" escaped "${escaped}")
    string(REPLACE "<" "&lt;" escaped "${escaped}")
    string(REPLACE ">" "&gt;" escaped "${escaped}")
    if(heading)
        string(APPEND html "<p><b>${heading}</b> ${escaped}</p>\n")
    else()
        string(APPEND html "<p>${escaped}</p>\n")
    endif()

    # roff: a backslash as \e, a hyphen as the one typed (\-), and a line that would start with
    # a control character made plain text (\&).
    set(escaped "${body}")
    string(REPLACE "\\" "\\e" escaped "${escaped}")
    string(REPLACE "-" "\\-" escaped "${escaped}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" escaped "${escaped}")
    if(NOT first)
        string(APPEND roff ".PP\n")
    endif()
    if(heading)
        string(REPLACE "-" "\\-" heading "${heading}")
        string(APPEND roff ".B ${heading}\n")
    endif()
    string(APPEND roff "${escaped}\n")
    set(first FALSE)
endforeach()

if(DEFINED HTML)
    file(WRITE "${HTML}" "${html}")
endif()
if(DEFINED ROFF)
    file(WRITE "${ROFF}" "${roff}")
endif()
