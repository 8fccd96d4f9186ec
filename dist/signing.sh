# shellcheck shell=bash
# Signing with the maintainer's key: SIGNING_KEY, its fingerprint, from the
# gpg home that GNUPGHOME names (~/.gnupg by default). Only signatures and
# the public key are written; the secret key stays in the gpg home.
# Sourced by dist/make_archives.sh and dist/make_repository.sh, after
# script_helpers.sh, whose `fail` says what is wrong, in one line.

# Fails unless SIGNING_KEY is the fingerprint of a secret key there.
check_signing_key() {
    local key=${SIGNING_KEY:-}
    [ -n "$key" ] ||
        fail "set SIGNING_KEY=<fingerprint> of the key to sign with (and GNUPGHOME=<its gpg home>, if not ~/.gnupg)"
    # A name or a short key ID may match more keys than one; a fingerprint
    # names one key.
    [[ $key =~ ^([0-9A-Fa-f]{40}|[0-9A-Fa-f]{64})$ ]] ||
        fail "SIGNING_KEY=$key is not a fingerprint: give the key's 40 hexadecimal digits, as gpg --list-secret-keys shows them"
    need gpg:gnupg
    gpg --batch --list-secret-keys -- "$key" >/dev/null 2>&1 ||
        fail "no secret key $key in the gpg home ${GNUPGHOME:-~/.gnupg}"
}

signing() { # GPG-ARGUMENTS...
    gpg --batch --quiet --yes --local-user "$SIGNING_KEY" "$@"
}

sign_detached() { # FILE OUTPUT: an armoured detached signature of FILE
    signing --armor --detach-sign --output "$2" -- "$1"
}

sign_inline() { # FILE OUTPUT: FILE with its signature inline, as InRelease
    signing --clearsign --output "$2" -- "$1"
}

export_public_key() { # OUTPUT: the public key alone, as a keyring for apt and gpgv
    gpg --batch --quiet --yes --export --export-options export-minimal --output "$1" -- "$SIGNING_KEY"
}
