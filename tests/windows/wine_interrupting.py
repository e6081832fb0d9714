"""What the Ctrl+C tests under Wine share: the generated network they interrupt, the exit status
that Linux sees of an interrupted Windows program, and how they tell their verdict."""
import os
import subprocess

# STATUS_CONTROL_C_EXIT (0xC000013A), whose low byte 0x3A is the status that Linux sees.
STATUS_SEEN_FROM_LINUX = 0xC000013A & 0xFF


def write_network(railgen, folder, scale):
    """railgen's network of seed 7 at `scale`, as folder/rail.txt."""
    data = subprocess.run([railgen, "--seed", "7", "--scale", scale], capture_output=True,
                          check=True).stdout
    with open(os.path.join(folder, "rail.txt"), "wb") as f:
        f.write(data)


def verdict(failures, passed):
    """Prints each failure, or `passed` when there is none; the exit status."""
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(passed)
    return 1 if failures else 0
