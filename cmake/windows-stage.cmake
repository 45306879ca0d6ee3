# cmake -P: lays out the Windows program folder in STAGE: zirkulon.exe (stripped), the assets,
# README.txt and licences/.
file(MAKE_DIRECTORY ${STAGE})
execute_process(COMMAND ${STRIP} -o ${STAGE}/zirkulon.exe ${PROGRAM} COMMAND_ERROR_IS_FATAL ANY)
foreach(asset IN LISTS ASSETS)
  get_filename_component(folder ${asset} DIRECTORY)
  file(COPY ${BUILD}/${asset} DESTINATION ${STAGE}/${folder})
endforeach()
file(COPY ${README} DESTINATION ${STAGE})
file(COPY ${LICENCES}/ DESTINATION ${STAGE}/licences)
