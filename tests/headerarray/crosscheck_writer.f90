! Writes, with plain unformatted sequential writes, a Header Array file of
! the cross-check contents (XXWT, STRS, INTS, REAL) in the layout our
! readers expect, for them to read back and check.
program crosscheck_writer
  implicit none
  integer, parameter :: nstr = 60, lstr = 1024, perrec = (30000 - 4)/lstr
  integer, parameter :: inr = 3, inc = 5000, rnr = 10000, rnc = 2, lim = 8000 - 9
  character(len=256) :: fname
  character(len=70) :: lname
  character(len=lstr) :: s(nstr)
  integer :: i, j, k, p, first, last, left, cols, i1, i2
  integer, allocatable :: iv(:, :)
  real, allocatable :: rv(:, :)

  call get_command_argument(1, fname)
  open (10, file=trim(fname), access='SEQUENTIAL', form='UNFORMATTED', status='REPLACE')

  lname = 'How this file is written - ha or 4b'
  write (10) 'XXWT'
  write (10) '    ', '1C', 'FULL', lname, 2, 1, 2
  write (10) '    ', 1, 1, 1, 'ha'

  do k = 1, nstr
    do p = 1, lstr
      s(k)(p:p) = achar(iachar('a') + mod(k*7 + p, 26))
    end do
  end do
  lname = 'strings'
  write (10) 'STRS'
  write (10) '    ', '1C', 'FULL', lname, 2, nstr, lstr
  left = (nstr - 1)/perrec + 1
  do first = 1, nstr, perrec
    last = min(first + perrec - 1, nstr)
    write (10) '    ', left, nstr, last - first + 1, (s(k), k=first, last)
    left = left - 1
  end do

  allocate (iv(inr, inc))
  do j = 1, inc
    do i = 1, inr
      iv(i, j) = 1000*j + i
    end do
  end do
  lname = 'integers'
  write (10) 'INTS'
  write (10) '    ', '2I', 'FULL', lname, 2, inr, inc
  cols = lim/inr
  left = (inc - 1)/cols + 1
  do first = 1, inc, cols
    last = min(first + cols - 1, inc)
    write (10) '    ', left, inr, inc, 1, inr, first, last, ((iv(i, j), i=1, inr), j=first, last)
    left = left - 1
  end do

  allocate (rv(rnr, rnc))
  do j = 1, rnc
    do i = 1, rnr
      rv(i, j) = real(i)*0.5 + real(j)*0.25
    end do
  end do
  lname = 'reals'
  write (10) 'REAL'
  write (10) '    ', '2R', 'FULL', lname, 2, rnr, rnc
  left = ((rnr - 1)/lim + 1)*rnc
  do j = 1, rnc
    do i1 = 1, rnr, lim
      i2 = min(i1 + lim - 1, rnr)
      write (10) '    ', left, rnr, rnc, i1, i2, j, j, (rv(i, j), i=i1, i2)
      left = left - 1
    end do
  end do

  close (10)
  deallocate (iv, rv)
  print *, 'wrote ', trim(fname)
end program crosscheck_writer
