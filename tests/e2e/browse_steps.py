"""Steps of the end-to-end tests: from the start to the main menu, and for
the browse screen into Pagers Database and through the forms of an
edit that follow the pager number (the delay menu, the entry form and the
address screen)."""


def to_menu(st):
    st.wait_text("Start Program", timeout=30)
    st.keys("Enter")
    st.wait_text("FAILS to respond.", timeout=30)
    st.keys("x")
    st.wait_text("SYSTEM DATE & TIME CHECK", timeout=30)
    st.keys("y")
    st.wait_row(9, " Activate Service ", col=31)


def wait_bar(st):
    return st.wait_row(21, " FF ", col=1)


def to_browse(st):
    to_menu(st)
    st.keys("P")
    st.wait_row(2, "Zulmark Pager Database", col=28)
    return wait_bar(st)


def field(st, text, row, col):
    """Types a field's text and waits until the screen shows it."""
    st.type(text)
    st.wait_row(row, text, col=col)


def has(rows, text):
    return any(text in r for r in rows)


def pass_delay_menu(st, key):
    """After the pager number: chooses the delay with its key in the delay
    menu and waits for the entry form."""
    st.wait_text("Pager Delays")
    st.keys(key)
    st.wait_row(11, "  /  /    ", col=8)


def to_address(st):
    """Ends the entry form with PgDn and waits for the address screen."""
    st.keys("NPage")
    st.wait_text("Home Address & Telephone Information")


def end_edit(st):
    """Ends the entry form and the address screen with PgDn and waits for
    the bar."""
    to_address(st)
    st.keys("NPage")
    return wait_bar(st)


def rest_of_edit(st, company, pager):
    """From the name field: types over the start of the company and of the
    pager number, each shown before the next key (so no key meets a busy
    station), then passes the delay menu with Esc, the entry form and the
    address screen."""
    st.keys("Enter")
    field(st, company, 6, 10)
    st.keys("Enter")
    field(st, pager, 7, 10)
    st.keys("Enter")
    pass_delay_menu(st, "Escape")
    return end_edit(st)


def add_quickly(st, name, company, pager):
    """Add with a name, a company and a pager number and nothing else."""
    st.keys("A")
    st.wait_for(lambda r: r[19][1] == "9", what="the empty entry rows")
    field(st, name, 5, 10)
    return rest_of_edit(st, company, pager)
