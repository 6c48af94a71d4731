# Run by cpack after the install into its staging folder: what only the Debian package has.
set(staging ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
# The environment file, a configuration file that dpkg keeps on upgrade (conffiles).
configure_file(${CPACK_ZEPHYX_ENVIRONMENT_SAMPLE} ${staging}/etc/default/zephyx COPYONLY)
# Manual pages compressed, as Debian's man expects them.
file(GLOB pages ${staging}/usr/share/man/man1/*.1)
if(pages)
  execute_process(COMMAND gzip -9n ${pages} COMMAND_ERROR_IS_FATAL ANY)
endif()
