# Stages the release package and zips it, laid out as a user installs it: the DLLs in Plugins/
# (to be copied into the host's Plugins folder), zrkhost.exe, README.txt, the licence, the change
# log and the documentation beside it, as Markdown and as the site in docs/html/.
# cmake -DNAME=zrk-plugins-V -DSTAGE=dir -DZIP=file -DDLLS=a.dll;b.dll -DTOOL=zrkhost.exe -DSOURCE=tree
#       -DSITE=dir -P package.cmake
file(REMOVE_RECURSE ${STAGE})
set(root ${STAGE}/${NAME})
file(MAKE_DIRECTORY ${root}/Plugins ${root}/docs/reference)
file(COPY ${DLLS} DESTINATION ${root}/Plugins)
file(COPY ${TOOL} ${SOURCE}/LICENSE ${SOURCE}/CHANGELOG.md DESTINATION ${root})
file(COPY ${SOURCE}/docs/guide.md ${SOURCE}/docs/scripting.md ${SOURCE}/docs/sweep.md DESTINATION ${root}/docs)
file(GLOB examples ${SOURCE}/docs/examples/*)
file(COPY ${examples} DESTINATION ${root}/docs/examples)
file(GLOB reference ${SOURCE}/docs/reference/*.md)
file(COPY ${reference} DESTINATION ${root}/docs/reference)
file(COPY ${SITE}/ DESTINATION ${root}/docs/html)
# README.txt with Windows line ends, which every Windows editor shows as lines.
file(READ ${SOURCE}/docs/package-readme.txt readme)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${root}/README.txt "${readme}")
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${NAME}
    WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE status)
if(status)
    message(FATAL_ERROR "could not write ${ZIP}: ${status}")
endif()
