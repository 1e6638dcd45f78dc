# cmake -DSOURCE=<tree> -DOUT=<header> -P build_revision.cmake: writes the
# tree's commit to OUT as ZORVANE_REVISION ("" outside a git checkout),
# rewriting the file only when the commit changed, so that only what
# includes it is compiled again.
execute_process(COMMAND git rev-parse --short HEAD WORKING_DIRECTORY ${SOURCE}
                OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE failed)
if(failed)
  set(revision "")
endif()
set(text "// Written by build_revision.cmake at every build.\n#define ZORVANE_REVISION \"${revision}\"\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
