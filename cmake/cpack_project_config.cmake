# Read by cpack for each generator. Each component's description starts with its own
# summary line; without this the project's summary would come first in both packages.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
