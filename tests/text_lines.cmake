# Reading a text line by line, for the scripts that hold the docs to the tree.
#
#   commands_take_line(<text variable> <line variable>)
#
# moves the first line of the text (up to its line end, which is dropped) into
# the line variable; the text keeps what follows. A text without a line end is
# one last line. A macro, so that both variables are the caller's.
macro(commands_take_line text_variable line_variable)
    string(FIND "${${text_variable}}" "\n" commands_line_end)
    if(commands_line_end EQUAL -1)
        set(${line_variable} "${${text_variable}}")
        set(${text_variable} "")
    else()
        string(SUBSTRING "${${text_variable}}" 0 ${commands_line_end} ${line_variable})
        math(EXPR commands_line_end "${commands_line_end} + 1")
        string(SUBSTRING "${${text_variable}}" ${commands_line_end} -1 ${text_variable})
    endif()
endmacro()
