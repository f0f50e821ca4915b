! Reads, with plain unformatted sequential reads, the cross-check file that
! our writers made: XXWT, then the 60 strings of 1024 characters at STRS,
! the 3 x 5000 integer matrix at INTS and the 10000 x 2 real matrix at
! REAL. Every value is checked; any mismatch ends with a non-zero status.
program crosscheck_reader
  implicit none
  integer, parameter :: nstr = 60, lstr = 1024
  integer, parameter :: inr = 3, inc = 5000, rnr = 10000, rnc = 2
  character(len=256) :: fname
  character(len=4) :: hdr, blanks, storage
  character(len=2) :: dtype, style
  character(len=70) :: lname
  character(len=lstr) :: s(nstr)
  integer :: dims(7), ndim, left, total, count, nr, nc, i1, i2, j1, j2
  integer :: i, j, k, p, got, records, bad
  integer, allocatable :: iv(:, :)
  real, allocatable :: rv(:, :)

  bad = 0
  call get_command_argument(1, fname)
  open (10, file=trim(fname), access='SEQUENTIAL', form='UNFORMATTED', status='OLD')

  ! The write style.
  read (10) hdr
  call check(hdr == 'XXWT', 'header XXWT')
  read (10) blanks, dtype, storage, lname, ndim, (dims(i), i=1, ndim)
  call check(dtype == '1C' .and. ndim == 2 .and. dims(1) == 1 .and. dims(2) == 2, 'XXWT descriptor')
  read (10) blanks, left, total, count, style
  call check(blanks == '    ' .and. left == 1 .and. total == 1 .and. count == 1, 'XXWT record')
  call check(style == 'ha', 'write style')

  ! The strings, in more than one record.
  read (10) hdr
  call check(hdr == 'STRS', 'header STRS')
  read (10) blanks, dtype, storage, lname, ndim, (dims(i), i=1, ndim)
  call check(blanks == '    ' .and. dtype == '1C' .and. storage == 'FULL', 'STRS type')
  call check(ndim == 2 .and. dims(1) == nstr .and. dims(2) == lstr, 'STRS size')
  call check(lname == 'strings', 'STRS long name')
  got = 0
  records = 0
  do
    read (10) blanks, left, total, count, (s(k), k=got + 1, got + count)
    records = records + 1
    call check(blanks == '    ' .and. total == nstr, 'STRS record')
    got = got + count
    if (left == 1) exit
  end do
  call check(records == 3 .and. got == nstr, 'STRS records')
  do k = 1, nstr
    do p = 1, lstr
      call check(s(k)(p:p) == achar(iachar('a') + mod(k*7 + p, 26)), 'STRS value')
    end do
  end do

  ! The integer matrix.
  read (10) hdr
  call check(hdr == 'INTS', 'header INTS')
  read (10) blanks, dtype, storage, lname, ndim, (dims(i), i=1, ndim)
  call check(dtype == '2I' .and. ndim == 2 .and. dims(1) == inr .and. dims(2) == inc, 'INTS descriptor')
  allocate (iv(inr, inc))
  iv = -1
  records = 0
  do
    read (10) blanks, left, nr, nc, i1, i2, j1, j2, ((iv(i, j), i=i1, i2), j=j1, j2)
    records = records + 1
    call check(blanks == '    ' .and. nr == inr .and. nc == inc, 'INTS record')
    if (left == 1) exit
  end do
  call check(records == 2, 'INTS records')
  do j = 1, inc
    do i = 1, inr
      call check(iv(i, j) == 1000*j + i, 'INTS value')
    end do
  end do

  ! The real matrix.
  read (10) hdr
  call check(hdr == 'REAL', 'header REAL')
  read (10) blanks, dtype, storage, lname, ndim, (dims(i), i=1, ndim)
  call check(dtype == '2R' .and. ndim == 2 .and. dims(1) == rnr .and. dims(2) == rnc, 'REAL descriptor')
  allocate (rv(rnr, rnc))
  rv = -1.0
  records = 0
  do
    read (10) blanks, left, nr, nc, i1, i2, j1, j2, ((rv(i, j), i=i1, i2), j=j1, j2)
    records = records + 1
    call check(blanks == '    ' .and. nr == rnr .and. nc == rnc, 'REAL record')
    if (left == 1) exit
  end do
  call check(records == 4, 'REAL records')
  do j = 1, rnc
    do i = 1, rnr
      call check(rv(i, j) == real(i)*0.5 + real(j)*0.25, 'REAL value')
    end do
  end do

  close (10)
  deallocate (iv, rv)
  if (bad > 0) then
    print *, 'mismatches: ', bad
    error stop 1
  end if
  print *, 'read ', trim(fname), ': ok'

contains

  subroutine check(ok, what)
    logical, intent(in) :: ok
    character(len=*), intent(in) :: what
    if (.not. ok) then
      bad = bad + 1
      if (bad <= 20) print *, 'mismatch: ', what
    end if
  end subroutine check

end program crosscheck_reader
