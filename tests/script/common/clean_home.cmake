# Gives a script test fresh settings and data folders before it runs.
file(REMOVE_RECURSE ${DIR}/home ${DIR}/tmp)
file(MAKE_DIRECTORY ${DIR}/home/config ${DIR}/home/data ${DIR}/tmp)
