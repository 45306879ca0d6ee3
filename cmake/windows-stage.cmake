# cmake -P: lays out the Windows program folder STAGE afresh (zirkulon.exe stripped, the assets,
# README.txt and licences/) and packs it, folder and all, into ZIP_FILE.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
execute_process(COMMAND ${STRIP} -o ${STAGE}/zirkulon.exe ${PROGRAM} COMMAND_ERROR_IS_FATAL ANY)
foreach(asset IN LISTS ASSETS)
  get_filename_component(folder ${asset} DIRECTORY)
  file(COPY ${BUILD}/${asset} DESTINATION ${STAGE}/${folder})
endforeach()
file(COPY ${README} DESTINATION ${STAGE})
file(COPY ${LICENCES}/ DESTINATION ${STAGE}/licences)

file(REMOVE ${ZIP_FILE})
get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(name ${STAGE} NAME)
execute_process(COMMAND ${ZIP} -q -r -X ${ZIP_FILE} ${name} WORKING_DIRECTORY ${parent}
                COMMAND_ERROR_IS_FATAL ANY)
