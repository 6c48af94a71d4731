# Run by cpack after the install into its staging folder: adds /etc/default/zephyx.
configure_file(${CPACK_ZEPHYX_ENVIRONMENT_SAMPLE}
               ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/etc/default/zephyx COPYONLY)
