# An own tips solution that sleeps on every input, for the cross-checker's tests: its CPU time stops
# advancing while it has not ended, as a read of standard input that never comes does.
import time

time.sleep(3600)
